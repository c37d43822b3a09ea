// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/casemap.h"
#include "runtime/folderfacts.h"
#include "runtime/foldertree.h"
#include "runtime/namecodec.h"
#include "runtime/nativefilesystem.h"
#include "runtime/paths.h"
#include "runtime/renamejournal.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"
#include "support/deepfolder.h"
#include "support/errorof.h"
#include "support/exfatmount.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace runtime;

namespace {

// The places one table of cases runs in: the system's temporary folder (ext4 here, and a file
// system that tells case apart wherever the tests run) and an exFAT volume, which ignores case.
enum class Place
{
    Temp,
    Exfat,
};

// The two words are the ones placesFor() accepts, and they open the row names, as in "temp: empty
// folder".
const char *placeName(Place place)
{
    return place == Place::Temp ? "temp" : "exfat";
}

// How a rename names its items: as the file pass does (bare names in the working directory),
// as the folder pass does (full paths), or as the folder pass's text literally is when the
// whole path is converted (folder part in other letter case).
enum class Form
{
    // The name alone, which renameItem() looks up in the folder entered with
    // setWorkingDirectory().
    Bare,
    FullPath,
    // The folder part of the new name is raised as well: "/tmp/ab/Sub" is asked to become
    // "/TMP/AB/SUB". The item must still stay in /tmp/ab, and only its last part may change.
    WholePathConverted,
};

// One rename to ask for and the outcome it must have. The names are bytes and not text, so that a
// row can hold a name that is no valid UTF-8; the test functions decode them and put the folder's
// path in front where the form asks for it.
struct RenameCall
{
    QByteArray oldName;
    QByteArray newName;
    Form form = Form::Bare;
    int error = 0; // the runtime error number expected, 0 for success
};

using RenameCalls = QList<RenameCall>;

// The parameters come in another order than the fields, the error before the form, so that a bare
// rename that must fail can leave the form out. The braces below put them back into the order of
// the struct.
RenameCall call(const QByteArray &oldName, const QByteArray &newName, int error = 0,
                Form form = Form::Bare)
{
    return {oldName, newName, form, error};
}

QString fileSystemTypeOf(const QString &path)
{
    // The word struct is needed here: a function of the same name hides the type.
    struct statfs status;
    if (::statfs(encodeName(path).constData(), &status) != 0)
        return QStringLiteral("unknown");
    switch (status.f_type) {
    // One number serves all three file systems, so the answer names them together.
    // caseOnlyRenameSteps_data() compares with this exact text to learn whether a folder's flags
    // can be asked, so a change of wording has to be made there too.
    case 0xEF53:
        return QStringLiteral("ext2/3/4");
    case 0x01021994:
        return QStringLiteral("tmpfs");
    case 0x65735546:
        return QStringLiteral("fuse");
    case 0x794c7630:
        return QStringLiteral("overlayfs");
    default:
        // An unknown type is no failure. The number is shown in hexadecimal so that the log of a
        // run tells what the temporary folder was on.
        return QStringLiteral("magic 0x%1").arg(ulong(status.f_type), 0, 16);
    }
}

// A run over places makes one row per place that the case applies to.
QList<Place> placesFor(const char *only)
{
    if (qstrcmp(only, "temp") == 0)
        return {Place::Temp};
    if (qstrcmp(only, "exfat") == 0)
        return {Place::Exfat};
    // Whatever is neither of the two words gives both places; the tables write an empty string for
    // this.
    return {Place::Temp, Place::Exfat};
}

// The names of a TempFolder listing's entries that are not inside a subfolder.
QByteArrayList topLevelNames(const QByteArrayList &listing)
{
    QByteArrayList names;
    for (const QByteArray &entry : listing) {
        // Drops the kind letter and the colon in front of the name.
        QByteArray name = entry.mid(2);
        // The name ends at whichever separator comes first. "l:tofile->a.txt" gives tofile,
        // "f:a.txt=1" gives a.txt, and a folder, which has neither, keeps its full length.
        qsizetype end = name.size();
        for (const char *separator : {"=", "->"}) {
            const qsizetype at = name.indexOf(separator);
            if (at >= 0)
                end = std::min(end, at);
        }
        name.truncate(end);
        // Asked after the cut, so that a slash in a file's contents or in a link's target does not
        // make a top-level entry look like one inside a subfolder.
        if (!name.contains('/'))
            names.append(name);
    }
    return names;
}

// One UTF-16 unit each, yet two bytes against three in UTF-8, so raising the letter makes a name
// longer in bytes but not in units. Both the growing name and the one that outgrows the byte limit
// in renames_data() rest on this.
const QByteArray TurnedA = "\xC9\x90";           // ɐ, two bytes
const QByteArray TurnedCapA = "\xE2\xB1\xAF";    // Ɐ, three bytes
const QByteArray Zhe = "\xD0\x96";               // Ж, two bytes
const QByteArray SmallZhe = "\xD0\xB6";          // ж
const QByteArray CircledA = "\xE2\x92\xB6";      // Ⓐ, three bytes
const QByteArray SmallCircledA = "\xE2\x93\x90"; // ⓐ

// Names over the 256 bytes of d_name that exFAT holds (it counts 255 UTF-16 units): cut at
// 256 bytes, the first would end inside a letter, the second between two.
const QByteArray LongOdd = "Long " + Zhe.repeated(138) + ".TXT";   // 285 bytes
// The one byte more in front moves every letter boundary. Here 6 + 125 × 2 = 256 ends a letter
// exactly at the cut; in LongOdd 5 + 125 × 2 = 255 leaves one byte of the next letter before it.
const QByteArray LongEven = "Long2 " + Zhe.repeated(138) + ".TXT"; // 286 bytes
// 250 × 3 + 4 = 754 bytes, but only 250 + 4 = 254 units, one below what exFAT allows.
const QByteArray LongestCircled = CircledA.repeated(250) + ".TXT"; // 754 bytes, 254 units

} // namespace

// Qt Test keeps the columns of a table in QVariant, which has to know these types. The macro must
// stand outside every namespace and before the first addColumn() or QFETCH that uses the type; a
// list of a declared type needs no declaration of its own.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(RenameCall)

class TestNativeFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void renames_data();
    void renames();
    void enumeratesEachPlainFileOnce_data();
    void enumeratesEachPlainFileOnce();
    void journalHoldsEachRenamedItemsOwnIdentity_data();
    void journalHoldsEachRenamedItemsOwnIdentity();
    void journalHoldsEachRenamedSubfoldersOwnIdentity_data();
    void journalHoldsEachRenamedSubfoldersOwnIdentity();
    void refusesOtherEnumerations();
    void readOnlyFolderGives70();
    void searchOnlyFolderIsStillTheRunsFolder();
    void runFolderRemovedListsNoFile();
    void workingDirectory_data();
    void workingDirectory();
    void workingDirectoryIsReadOnceARun();
    void failedWorkingDirectoryChangeKeepsTheOldOne();
    void workingDirectoryLongerThanAPathBuffer();
    void ownExecutable_data();
    void ownExecutable();
    void caseKnowledgeFollowsTheFolder();
    void caseKnowledgeOfAPathIsCheckedAgainBeforeAClash();
    void renamesInAFolderDeeperThanAPath_data();
    void renamesInAFolderDeeperThanAPath();
    void deepFolderOpenedOnceForItsState_data();
    void deepFolderOpenedOnceForItsState();
    void runFolderSwapped_data();
    void runFolderSwapped();
    void isWorkingDirectory_data();
    void isWorkingDirectory();

    void leftoverTemporaryNames_data();
    void leftoverTemporaryNames();
    void caseOnlyRenameSteps_data();
    void caseOnlyRenameSteps();

private:
    // A fresh folder in the place, or a skip when the place is not there.
    std::unique_ptr<TempFolder> folderIn(Place place);
    // Makes the folder, makes the calls in it one by one and compares what it holds after.
    void checkRenames(Place place, const QByteArrayList &setup, const RenameCalls &calls,
                      const QByteArrayList &after);

    // One volume for all tests, made by initTestCase() and given up by cleanupTestCase(). The
    // pointer is set throughout, but the volume may not be mounted; folderIn() asks for that, and
    // the tests then skip with unavailableReason().
    std::unique_ptr<ExfatMount> m_exfat;
    // Read before each test and each row, and set again after it by cleanup().
    QString m_savedWorkingDirectory;
};

void TestNativeFileSystem::initTestCase()
{
    // Failing to mount is not treated as an error here: the temporary folder's rows run all the
    // same. The message records both file systems, because some expected results depend on what
    // the temporary folder is on.
    m_exfat = std::make_unique<ExfatMount>();
    qInfo("temporary folder %s is %s; exFAT: %s", qPrintable(QDir::tempPath()),
          qPrintable(fileSystemTypeOf(QDir::tempPath())),
          m_exfat->isMounted() ? qPrintable(m_exfat->mountPoint())
                               : qPrintable(m_exfat->unavailableReason()));
}

void TestNativeFileSystem::cleanupTestCase()
{
    m_exfat.reset();
}

void TestNativeFileSystem::init()
{
    m_savedWorkingDirectory = currentWorkingDirectory();
}

void TestNativeFileSystem::cleanup()
{
    // setWorkingDirectory() moves the whole process and not just the object it is called on, so
    // without this the next test would start in a folder of the last one.
    changeWorkingDirectory(m_savedWorkingDirectory);
}

std::unique_ptr<TempFolder> TestNativeFileSystem::folderIn(Place place)
{
    // Null means that the place cannot be used, whether nothing is mounted or the folder could not
    // be made. Most callers answer with a skip, so a machine without exFAT support still passes.
    if (place == Place::Exfat && !m_exfat->isMounted())
        return nullptr;
    auto folder =
        std::make_unique<TempFolder>(place == Place::Exfat ? m_exfat->mountPoint() : QString());
    // Without the move the conditional expression would have to copy the pointer, which a
    // unique_ptr does not allow.
    return folder->isValid() ? std::move(folder) : nullptr;
}

namespace {

// One row of the rename tables: items made, renames asked for, items found afterwards; only
// names the places ("temp", "exfat" or "" for both) it runs in.
struct RenameCase
{
    const char *name;
    const char *only;
    QByteArrayList setup;
    RenameCalls calls;
    QByteArrayList after;
};

// Fills the table for renames() and for leftoverTemporaryNames(), which fetch the same four
// columns by these names. A case for both places becomes two rows with the same expected listing,
// so such a case may hold only what both file systems can store and must end alike on both.
void addRenameRows(const QList<RenameCase> &cases)
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<RenameCalls>("calls");
    QTest::addColumn<QByteArrayList>("after");
    for (const RenameCase &c : cases) {
        for (const Place place : placesFor(c.only)) {
            QTest::addRow("%s: %s", placeName(place), c.name)
                << place << c.setup << c.calls << c.after;
        }
    }
}

} // namespace

void TestNativeFileSystem::renames_data()
{
    // 127 letters of two bytes are 254 bytes and fit a name of at most 255. Raised, they are 127 ×
    // 3 = 381 bytes and do not, which is the case that must give 52 and leave the file as it was.
    const QByteArray longTurned = TurnedA.repeated(127);
    const QByteArray longTurnedCap = TurnedCapA.repeated(127);
    // The calls of a case are made in order, in one folder and through one NativeFileSystem, so a
    // later call also shows whether an earlier one left a wrong idea of the folder behind. The
    // last list is compared as it stands, so its entries must be in byte order: d: before f:, and
    // capitals before small letters.
    const QList<RenameCase> cases = {
        {"case-only rename of a file",
         "",
         {"f:ReadMe.TXT=contents"},
         {call("ReadMe.TXT", "readme.txt")},
         {"f:readme.txt=contents"}},
        {"case-only rename of a file by full path",
         "",
         {"f:ReadMe.TXT=contents"},
         {call("ReadMe.TXT", "README.TXT", 0, Form::FullPath)},
         {"f:README.TXT=contents"}},
        {"case-only rename of a folder keeps what it holds",
         "",
         {"d:Books", "f:Books/Inner.txt=in"},
         {call("Books", "BOOKS", 0, Form::FullPath)},
         {"d:BOOKS", "f:BOOKS/Inner.txt=in"}},
        {"whole path converted renames only the last part",
         "",
         {"d:Sub", "f:Sub/x=1"},
         {call("Sub", "SUB", 0, Form::WholePathConverted)},
         {"d:SUB", "f:SUB/x=1"}},
        {"Books to books stays a sibling rename",
         "",
         {"d:Books", "f:Books/a=1"},
         {call("Books", "books")},
         {"d:books", "f:books/a=1"}},
        {"name without ASCII letters",
         "",
         {"f:\xD0\xB6\xD1\x83\xD0\xBA=1"},
         {call("\xD0\xB6\xD1\x83\xD0\xBA", "\xD0\x96\xD0\xA3\xD0\x9A")},
         {"f:\xD0\x96\xD0\xA3\xD0\x9A=1"}},
        {"name that grows in bytes",
         "",
         {"f:" + TurnedA + ".txt=1"},
         {call(TurnedA + ".txt", TurnedCapA + ".TXT")},
         {"f:" + TurnedCapA + ".TXT=1"}},
        {"same name does nothing",
         "",
         {"f:Same.txt=s"},
         {call("Same.txt", "Same.txt")},
         {"f:Same.txt=s"}},
        {"missing item gives 53",
         "",
         {"f:other=o"},
         {call("Missing.txt", "MISSING.TXT", errors::FileNotFound)},
         {"f:other=o"}},
        {"another item under the new name gives 58",
         "",
         {"f:alpha.txt=a", "f:beta.txt=b"},
         {call("alpha.txt", "beta.txt", errors::FileAlreadyExists)},
         {"f:alpha.txt=a", "f:beta.txt=b"}},
        {"NUL in the new name gives 52",
         "",
         {"f:ab=x"},
         {call("ab", QByteArray("a\0b", 3), errors::BadFileName)},
         {"f:ab=x"}},
        {"a file pass over several names",
         "",
         {"f:One.txt=1", "f:Two.TXT=2", "f:three.txt=3", "f:Four.txt=4"},
         {call("One.txt", "ONE.TXT"), call("Two.TXT", "TWO.TXT"), call("three.txt", "THREE.TXT"),
          call("Four.txt", "FOUR.TXT")},
         {"f:FOUR.TXT=4", "f:ONE.TXT=1", "f:THREE.TXT=3", "f:TWO.TXT=2"}},
        {"file pass then folder pass in one folder",
         "",
         {"d:Sub", "f:File.txt=f"},
         {call("File.txt", "file.txt"), call("Sub", "sub", 0, Form::FullPath)},
         {"d:sub", "f:file.txt=f"}},

        // The probe of a folder looks up the first name with its case swapped, which for a
        // name all in one case is exactly that item's new name: the look-up must not make
        // the new name seem taken once the item has left it.
        {"all-capital file names lowered",
         "",
         {"f:IMG_0029.JPG=29", "f:IMG_0030.JPG=30", "f:AUTORUN.INF=run"},
         {call("IMG_0029.JPG", "img_0029.jpg"), call("IMG_0030.JPG", "img_0030.jpg"),
          call("AUTORUN.INF", "autorun.inf")},
         {"f:autorun.inf=run", "f:img_0029.jpg=29", "f:img_0030.jpg=30"}},
        {"all-lower-case file names raised",
         "",
         {"f:img_0029.jpg=29", "f:img_0030.jpg=30", "f:autorun.inf=run"},
         {call("img_0029.jpg", "IMG_0029.JPG"), call("img_0030.jpg", "IMG_0030.JPG"),
          call("autorun.inf", "AUTORUN.INF")},
         {"f:AUTORUN.INF=run", "f:IMG_0029.JPG=29", "f:IMG_0030.JPG=30"}},
        {"all-capital folder names lowered keep what they hold",
         "",
         {"d:DCIM", "f:DCIM/IMG_0001.JPG=1", "d:MISC", "f:MISC/AUTPRINT.MRK=m"},
         {call("DCIM", "dcim", 0, Form::FullPath), call("MISC", "misc", 0, Form::FullPath)},
         {"d:dcim", "d:misc", "f:dcim/IMG_0001.JPG=1", "f:misc/AUTPRINT.MRK=m"}},
        {"all-lower-case folder names raised keep what they hold",
         "",
         {"d:dcim", "f:dcim/img_0001.jpg=1", "d:misc", "f:misc/autprint.mrk=m"},
         {call("dcim", "DCIM", 0, Form::FullPath), call("misc", "MISC", 0, Form::FullPath)},
         {"d:DCIM", "d:MISC", "f:DCIM/img_0001.jpg=1", "f:MISC/autprint.mrk=m"}},
        {"all-capital files then folders lowered",
         "",
         {"f:AUTORUN.INF=run", "d:DCIM", "f:DCIM/IMG_0001.JPG=1"},
         {call("AUTORUN.INF", "autorun.inf"), call("DCIM", "dcim", 0, Form::FullPath)},
         {"d:dcim", "f:autorun.inf=run", "f:dcim/IMG_0001.JPG=1"}},
        {"one-letter name lowered",
         "",
         {"f:A=a", "f:B=b"},
         {call("A", "a"), call("B", "b")},
         {"f:a=a", "f:b=b"}},

        // Only where case tells names apart, or where only ext4 can make the items.
        {"clash README.txt and readme.txt gives 58 and keeps both",
         "temp",
         {"f:README.txt=upper", "f:readme.txt=lower"},
         {call("README.txt", "readme.txt", errors::FileAlreadyExists)},
         {"f:README.txt=upper", "f:readme.txt=lower"}},
        {"a clash first does not spoil the renames after it",
         "temp",
         {"f:README.txt=upper", "f:readme.txt=lower", "f:Other.txt=o"},
         {call("README.txt", "readme.txt", errors::FileAlreadyExists),
          call("Other.txt", "other.txt")},
         {"f:README.txt=upper", "f:other.txt=o", "f:readme.txt=lower"}},
        {"clash where the case-swapped spelling is another item",
         "temp",
         {"f:ab=lower", "f:AB=upper", "f:Cd=c"},
         {call("ab", "AB", errors::FileAlreadyExists), call("Cd", "CD")},
         {"f:AB=upper", "f:CD=c", "f:ab=lower"}},
        {"hard link under the new name is another name, 58",
         "temp",
         {"f:README=shared", "h:readme->README"},
         {call("README", "readme", errors::FileAlreadyExists)},
         {"f:README=shared", "f:readme=shared"}},
        {"folder onto an empty folder of the new name gives 58",
         "temp",
         {"d:Books", "f:Books/a=1", "d:books"},
         {call("Books", "books", errors::FileAlreadyExists, Form::FullPath)},
         {"d:Books", "d:books", "f:Books/a=1"}},
        {"folder onto a file of the new name gives 58",
         "temp",
         {"d:Books", "f:books=f"},
         {call("Books", "books", errors::FileAlreadyExists)},
         {"d:Books", "f:books=f"}},
        {"file onto a folder of the new name gives 58",
         "temp",
         {"f:Notes=n", "d:NOTES"},
         {call("Notes", "NOTES", errors::FileAlreadyExists)},
         {"d:NOTES", "f:Notes=n"}},
        {"symbolic link renamed, not its target",
         "temp",
         {"f:target.txt=t", "l:Link->target.txt"},
         {call("Link", "LINK")},
         {"f:target.txt=t", "l:LINK->target.txt"}},
        {"link to a folder renamed itself",
         "temp",
         {"d:Real", "f:Real/x=1", "l:ToReal->Real"},
         {call("ToReal", "toreal", 0, Form::FullPath)},
         {"d:Real", "f:Real/x=1", "l:toreal->Real"}},
        {"non-UTF-8 name renames that item and no other",
         "temp",
         {"f:Caf\xE9.TXT=latin1", "f:Caf\xC3\xA9.TXT=utf8"},
         {call("Caf\xE9.TXT", "caf\xE9.txt")},
         {"f:Caf\xC3\xA9.TXT=utf8", "f:caf\xE9.txt=latin1"}},
        {"name grown past the byte limit gives 52",
         "temp",
         {"f:" + longTurned + "=1"},
         {call(longTurned, longTurnedCap, errors::BadFileName)},
         {"f:" + longTurned + "=1"}},
        {"name over 256 bytes ending a cut inside a letter renamed whole",
         "exfat",
         {"f:" + LongOdd + "=odd"},
         {call(LongOdd, "long " + SmallZhe.repeated(138) + ".txt")},
         {"f:long " + SmallZhe.repeated(138) + ".txt=odd"}},
        {"name of 754 bytes raised by full path",
         "exfat",
         {"f:" + SmallCircledA.repeated(250) + ".txt=c"},
         {call(SmallCircledA.repeated(250) + ".txt", LongestCircled, 0, Form::FullPath)},
         {"f:" + LongestCircled + "=c"}},
        {"folder of 286 bytes lowered keeps what it holds",
         "exfat",
         {"d:" + LongEven, "f:" + LongEven + "/In=i"},
         {call(LongEven, "long2 " + SmallZhe.repeated(138) + ".txt", 0, Form::FullPath)},
         {"d:long2 " + SmallZhe.repeated(138) + ".txt",
          "f:long2 " + SmallZhe.repeated(138) + ".txt/In=i"}},
        {"long name onto another long name of other case gives 58",
         "exfat",
         {"f:" + LongOdd + "=odd", "f:Other=o"},
         {call("Other", "long " + SmallZhe.repeated(138) + ".txt", errors::FileAlreadyExists)},
         {"f:" + LongOdd + "=odd", "f:Other=o"}},
        {"a case variant of the new name belongs to another item",
         "exfat",
         {"f:Report.txt=r", "f:other.txt=o"},
         {call("other.txt", "REPORT.TXT", errors::FileAlreadyExists)},
         {"f:Report.txt=r", "f:other.txt=o"}},
        {"spellings looked up before stay taken while an item bears them",
         "exfat",
         {"f:A=a", "f:other=o"},
         {call("A", "a"), call("other", "A", errors::FileAlreadyExists),
          call("other", "a", errors::FileAlreadyExists)},
         {"f:a=a", "f:other=o"}},
    };
    addRenameRows(cases);
}

void TestNativeFileSystem::renames()
{
    QFETCH(Place, place);
    QFETCH(QByteArrayList, setup);
    QFETCH(RenameCalls, calls);
    QFETCH(QByteArrayList, after);
    // This must stay the last statement. The checking macros return from checkRenames() alone, so
    // anything after the call would still run once a check had failed or the case had been
    // skipped.
    checkRenames(place, setup, calls, after);
}

// Also the check that no temporary name is ever left behind: the folder must hold exactly the
// expected entries after each case, whatever the outcome.
void TestNativeFileSystem::checkRenames(Place place, const QByteArrayList &setup,
                                        const RenameCalls &calls, const QByteArrayList &after)
{
    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY2(folder->create(setup), qPrintable(folder->error()));

    NativeFileSystem files;
    // Entered for the full-path forms as well, as a run does its file pass in the folder before
    // the folder pass.
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(folder->path()));
    for (const RenameCall &c : calls) {
        QString oldName = decodeName(c.oldName);
        QString newName = decodeName(c.newName);
        if (c.form != Form::Bare) {
            oldName = joinPath(folder->path(), oldName);
            // Only the folder part is treated here; the last part comes from the row in its new
            // case already. On the temporary folder the raised path need not exist at all, and
            // still the rename has to succeed.
            const QString newFolder =
                c.form == Form::WholePathConverted ? toUpperCase(folder->path()) : folder->path();
            newName = joinPath(newFolder, newName);
        }
        const std::optional<RuntimeError> error =
            errorOf([&] { files.renameItem(oldName, newName); });
        const QString shown = error ? error->description() : QStringLiteral("no error");
        // Zero stands for success on both sides, so an unexpected error and a missing one both
        // fail here, and the text tells which it was.
        QVERIFY2((error ? error->number() : 0) == c.error, qPrintable(shown));
        // Whatever went wrong, the message has to name the item by the name it still bears.
        if (error)
            QVERIFY2(error->description().contains(decodeName(c.oldName)), qPrintable(shown));
    }
    QCOMPARE(folder->listing(), after);
}

void TestNativeFileSystem::enumeratesEachPlainFileOnce_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QByteArrayList>("expected");

    // Neither hidden entry may be listed, and the file inside the folder must not appear either,
    // since an enumeration stays on one level.
    const QByteArrayList common = {"f:a.txt=1", "f:B.TXT=2",        "f:.hidden=h",
                                   "d:folder",  "f:folder/inner=i", "d:.hiddenfolder"};
    // A link counts as what it leads to: tofile leads to a plain file and is listed, the links to
    // a folder and to nothing are not, and neither are the fifo and the socket. The expected names
    // are in byte order, as the test sorts what it has seen before it compares.
    QTest::newRow("temp: files, hidden, folders, special files and links")
        << Place::Temp << common + QByteArrayList{"p:fifo",
                                                  "s:socket",
                                                  "l:tofile->a.txt",
                                                  "l:dangling->nowhere",
                                                  "l:tofolder->folder",
                                                  "f:Caf\xE9=c"}
        << QByteArrayList{"B.TXT", "Caf\xE9", "a.txt", "tofile"};
    QTest::newRow("exfat: files, hidden and folders")
        << Place::Exfat << common << QByteArrayList{"B.TXT", "a.txt"};
    QTest::newRow("exfat: names over 256 bytes come whole")
        << Place::Exfat << QByteArrayList{"f:" + LongOdd + "=o", "f:" + LongEven + "=e", "f:x=x"}
        << QByteArrayList{LongOdd, LongEven, "x"};
    QTest::newRow("temp: empty folder") << Place::Temp << QByteArrayList{} << QByteArrayList{};
}

// The run renames each entry before it asks for the next; a walk that read the folder as it
// went could meet a renamed entry again or miss one.
void TestNativeFileSystem::enumeratesEachPlainFileOnce()
{
    QFETCH(Place, place);
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArrayList, expected);

    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY2(folder->create(setup), qPrintable(folder->error()));

    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(folder->path()));
    QByteArrayList seen;
    QString name;
    // This pattern with attributes 0 is the form refusesOtherEnumerations() leaves open. It takes
    // in names without a dot too, such as x and tofile in the rows above.
    QVERIFY_THROWS_NO_EXCEPTION(name = files.findFirstEntry(QStringLiteral("*.*"), 0));
    // An empty name marks the end, which no item can be mistaken for, as no item has an empty
    // name.
    while (!name.isEmpty()) {
        seen.append(encodeName(name));
        // The renamed item is still a plain file in the same folder, so a walk over the live
        // folder could hand it out again as "A.TXT-RENAMED" and rename it a second time.
        QVERIFY_THROWS_NO_EXCEPTION(
            files.renameItem(name, toUpperCase(name) + QStringLiteral("-RENAMED")));
        QVERIFY_THROWS_NO_EXCEPTION(name = files.findNextEntry());
    }
    // Asking once more after the end gives the empty name again and raises nothing.
    QCOMPARE(files.findNextEntry(), QString());
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, expected);

    const QByteArrayList names = topLevelNames(folder->listing());
    for (const QByteArray &name : expected) {
        // The ending makes the new name differ by more than case. B.TXT is in capitals already,
        // and without it the rename would change nothing that could be checked.
        const QByteArray renamed = encodeName(toUpperCase(decodeName(name))) + "-RENAMED";
        QVERIFY2(names.contains(renamed) && !names.contains(name), renamed.constData());
    }
}

// The identity an undo checks an item by comes from the listing where its file system numbers
// entries as their items, else from a look at the item: either way it is the renamed item's
// own, a link's included, and no listing of another folder lends it one.
void TestNativeFileSystem::journalHoldsEachRenamedItemsOwnIdentity_data()
{
    QTest::addColumn<Place>("place");
    // The names are then enumerated in "other", which holds a namesake of ONE.TXT, and renamed in
    // the folder itself. The identity learned from the namesake must not end up in the journal.
    QTest::addColumn<bool>("listedElsewhere");
    for (const Place place : {Place::Temp, Place::Exfat}) {
        QTest::addRow("%s", placeName(place)) << place << false;
        QTest::addRow("%s: enumerated in another folder", placeName(place)) << place << true;
    }
}

void TestNativeFileSystem::journalHoldsEachRenamedItemsOwnIdentity()
{
    QFETCH(Place, place);
    QFETCH(bool, listedElsewhere);
    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    const QByteArrayList setup = {"f:ONE.TXT=1",     "f:Two.Txt=2", "f:three=3",
                                  "l:LINK->ONE.TXT", "d:other",     "f:other/ONE.TXT=elsewhere"};
    // Leaves out the fourth entry, the symbolic link, which exFAT cannot store.
    if (place == Place::Exfat)
        QVERIFY2(folder->create(setup.mid(0, 3) + setup.mid(4)), qPrintable(folder->error()));
    else
        QVERIFY2(folder->create(setup), qPrintable(folder->error()));
    // The journal is kept in a folder of its own, so that its files do not turn up among the items
    // under test.
    const QTemporaryDir state;
    RenameJournal journal(state.path());
    NativeFileSystem files(&journal);
    const QString other = folder->path() + QStringLiteral("/other");

    files.beginRun(FolderTree(folder->path()).listedFolder());
    files.setWorkingDirectory(listedElsewhere ? other : folder->path());
    // All names are collected before the first rename, because the working directory may have to
    // change between the enumeration and the renames.
    QStringList names;
    for (QString name = files.findFirstEntry(QStringLiteral("*.*"), 0); !name.isEmpty();
         name = files.findNextEntry())
        names.append(name);
    files.setWorkingDirectory(folder->path());
    for (const QString &name : names)
        files.renameItem(name, toLowerCase(name));
    files.endRun();

    const std::optional<JournalRun> run = journal.lastRun();
    QVERIFY(run);
    // An empty run would pass the loop below without a single comparison.
    QVERIFY(!run->renames.empty());
    for (const JournalRename &rename : run->renames) {
        struct stat status;
        // lstat() and not stat(): for the renamed link the journal must hold the link's own number
        // and not that of ONE.TXT, to which it leads.
        QVERIFY(::lstat(QFile::encodeName(folder->path() + QLatin1Char('/') + rename.newName),
                        &status) == 0);
        QCOMPARE(rename.item, (ItemIdentity{quint64(status.st_dev), quint64(status.st_ino)}));
    }
}

// A folder pass's renames take their identities from one reading of the folder where its
// entries tell them: a link to a folder, and a folder renamed before that reading, keep their
// own all the same. A folder another user puts in the place of one after the reading keeps
// the identity the reading told: an undo leaves it, as it leaves any item it cannot be sure of.
void TestNativeFileSystem::journalHoldsEachRenamedSubfoldersOwnIdentity_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("replacedAfterTheReading");
    for (const Place place : {Place::Temp, Place::Exfat})
        QTest::addRow("%s", placeName(place)) << place << false;
    QTest::addRow("temp: a folder replaced after the reading") << Place::Temp << true;
}

void TestNativeFileSystem::journalHoldsEachRenamedSubfoldersOwnIdentity()
{
    QFETCH(Place, place);
    QFETCH(bool, replacedAfterTheReading);
    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QByteArrayList setup = {"d:ALPHA", "d:Beta", "d:GAMMA", "d:delta", "f:FILE.TXT=f"};
    // The link leads to a folder and is therefore listed among the subfolders, yet its record has
    // to carry the identity of the link itself.
    if (place != Place::Exfat)
        setup.append("l:LINKED->GAMMA");
    QVERIFY2(folder->create(setup), qPrintable(folder->error()));
    const QTemporaryDir state;
    RenameJournal journal(state.path());
    NativeFileSystem files(&journal);
    const FolderTree list(folder->path());

    const QByteArray gamma = folder->pathBytes() + "/GAMMA";
    // Gives device and inode number without following a link, or nothing when no item is there, so
    // that the caller can tell a missing item from a wrong one.
    const auto identityAt = [](const QByteArray &path) {
        struct stat status;
        return ::lstat(path.constData(), &status) == 0
                   ? std::optional(ItemIdentity{quint64(status.st_dev), quint64(status.st_ino)})
                   : std::nullopt;
    };
    // Has to be taken before the run: once the folder is replaced, its path leads to another item.
    const std::optional<ItemIdentity> firstGamma = identityAt(gamma);
    QVERIFY(firstGamma);

    files.beginRun(list.listedFolder());
    for (qint16 i = 0; i < list.subfolderCount(); ++i) {
        const QString path = list.entry(i);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // ALPHA and Beta come first: the reading was made at Beta's rename.
        if (replacedAfterTheReading && path.endsWith(QLatin1String("/GAMMA"))) {
            // The first folder is moved aside and not removed. It keeps its inode number that way,
            // and the new folder cannot be given the same one, which would make the two look like
            // one item.
            QVERIFY(::rename(gamma.constData(), (gamma + ".old").constData()) == 0);
            QVERIFY(::mkdir(gamma.constData(), 0755) == 0);
        }
        // Only the part after the last slash is lowered: "/tmp/T/ALPHA" is asked to become
        // "/tmp/T/alpha". For delta the two paths are the same.
        files.renameItem(path, path.left(slash + 1) + toLowerCase(path.mid(slash + 1)));
    }
    files.endRun();

    const std::optional<JournalRun> run = journal.lastRun();
    QVERIFY(run);
    // ALPHA, Beta and GAMMA make three records, and LINKED makes a fourth where links exist. The
    // rename of delta to its own name leaves none.
    QCOMPARE(run->renames.size(), std::size_t(place == Place::Exfat ? 3 : 4));
    for (const JournalRename &rename : run->renames) {
        const std::optional<ItemIdentity> now =
            identityAt(QFile::encodeName(folder->path() + QLatin1Char('/') + rename.newName));
        QVERIFY(now);
        if (replacedAfterTheReading && rename.newName == QLatin1String("gamma")) {
            // The record keeps the number that GAMMA had before the swap, although the item that
            // was renamed is the new folder. The next line makes sure that the two really differ.
            QCOMPARE(rename.item, *firstGamma);
            QVERIFY(rename.item != *now);
        } else {
            QCOMPARE(rename.item, *now);
        }
    }
}

// An enumeration can be started in one way only: another pattern or attributes other than 0 are
// refused, and so is asking for a next entry before any first one.
void TestNativeFileSystem::refusesOtherEnumerations()
{
    NativeFileSystem files;
    const std::optional<RuntimeError> early = errorOf([&] { files.findNextEntry(); });
    QVERIFY(early);
    QCOMPARE(early->number(), errors::InvalidProcedureCall);
    for (const auto &[pattern, attributes] :
         {std::pair{QStringLiteral("*.txt"), 0}, std::pair{QStringLiteral("*.*"), 2}}) {
        const std::optional<RuntimeError> error =
            errorOf([&] { files.findFirstEntry(pattern, attributes); });
        QVERIFY(error);
        QCOMPARE(error->number(), errors::InvalidProcedureCall);
    }
}

// Renaming changes the folder and not the file, so it is the folder's write permission that
// decides. The file must keep its name, and no temporary name may be left beside it.
void TestNativeFileSystem::readOnlyFolderGives70()
{
    TempFolder folder;
    QVERIFY2(folder.create({"f:Locked.txt=l"}), qPrintable(folder.error()));
    QVERIFY(folder.setWritable(false));
    // Tries to make a folder inside the read-only one. If that works, permissions do not bind this
    // user and the rename would succeed as well.
    TempFolder probe(folder.path());
    if (probe.isValid())
        QSKIP("this user writes in read-only folders too (root), so the refusal cannot be shown");

    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(folder.path()));
    const std::optional<RuntimeError> error = errorOf(
        [&] { files.renameItem(QStringLiteral("Locked.txt"), QStringLiteral("locked.txt")); });
    QVERIFY(error);
    QCOMPARE(error->number(), errors::PermissionDenied);
    QVERIFY2(error->description().contains(QLatin1String("\"Locked.txt\"")),
             qPrintable(error->description()));
    QCOMPARE(folder.listing(), QByteArrayList{"f:Locked.txt=l"});
}

// A folder the user may enter and change but not read: its run cannot enumerate it (70), yet
// it is the run's folder, and the names the run is given are renamed in it.
void TestNativeFileSystem::searchOnlyFolderIsStillTheRunsFolder()
{
    TempFolder top;
    QVERIFY2(top.create({"d:box", "f:box/A.TXT=a"}), qPrintable(top.error()));
    const QString box = joinPath(top.path(), QStringLiteral("box"));
    // The list has to read the folder while that is still permitted; the run needs what it
    // recorded.
    const ListedFolder listed = FolderTree(box).listedFolder();
    // 0300 leaves the owner write and search permission without read: entering the folder and
    // renaming in it still work, listing it does not.
    QVERIFY(::chmod(encodeName(box).constData(), 0300) == 0);
    // Gives the permissions back however the function is left. It is declared after top and so
    // runs before top is destroyed, which leaves the folder readable again by then.
    const auto giveBack = qScopeGuard([&] { ::chmod(encodeName(box).constData(), 0700); });
    // The folder does hold a file, so an empty answer shows that reading is refused. For root the
    // file is listed and there is no refusal to test.
    if (!QDir(box).entryList(QDir::Files).isEmpty())
        QSKIP("this user reads folders it may not read (root), so the refusal cannot be shown");

    NativeFileSystem files;
    files.beginRun(listed);
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(box));
    const std::optional<RuntimeError> error =
        errorOf([&] { files.findFirstEntry(QStringLiteral("*.*"), 0); });
    QVERIFY(error);
    QCOMPARE(error->number(), errors::PermissionDenied);
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(QStringLiteral("A.TXT"), QStringLiteral("a.txt")));
    files.endRun();
    // Comes ahead of the guard, which acts only on leaving the function, because listing() has to
    // read the folder now.
    QVERIFY(::chmod(encodeName(box).constData(), 0700) == 0);
    QCOMPARE(top.listing(), QByteArrayList({"d:box", "f:box/a.txt=a"}));
}

// The run's folder removed once the run entered it: there is nothing to enumerate, and that is
// no failure, as for any folder whose last entry has gone.
void TestNativeFileSystem::runFolderRemovedListsNoFile()
{
    TempFolder top;
    QVERIFY2(top.create({"d:gone"}), qPrintable(top.error()));
    const QString gone = joinPath(top.path(), QStringLiteral("gone"));
    NativeFileSystem files;
    files.beginRun(FolderTree(gone).listedFolder());
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(gone));
    // Linux lets an empty folder be removed while a process stands in it. From here on the run is
    // in a folder that no path leads to.
    QVERIFY(::rmdir(encodeName(gone).constData()) == 0);
    // Starts with some text, so that the empty name compared below can only have come from the
    // call.
    QString first = QStringLiteral("unset");
    QVERIFY_THROWS_NO_EXCEPTION(first = files.findFirstEntry(QStringLiteral("*.*"), 0));
    QCOMPARE(first, QString());
    files.endRun();
}

void TestNativeFileSystem::workingDirectory_data()
{
    QTest::addColumn<QByteArray>("subfolder");
    QTest::newRow("plain name") << QByteArray("Work");
    QTest::newRow("non-UTF-8 name") << QByteArray("Arbeit-\xE4");
}

void TestNativeFileSystem::workingDirectory()
{
    QFETCH(QByteArray, subfolder);
    TempFolder folder;
    QVERIFY2(folder.create({"d:" + subfolder, "f:" + subfolder + "/Inside.txt=i"}),
             qPrintable(folder.error()));

    NativeFileSystem files;
    const QString path = joinPath(folder.path(), decodeName(subfolder));
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(path));
    QCOMPARE(files.workingDirectory(), path);
    // Compares bytes as well as text: the byte E4 in the second row is no valid UTF-8 and has to
    // come back unchanged through decoding and encoding.
    QCOMPARE(encodeName(files.workingDirectory()), folder.pathBytes() + '/' + subfolder);
    QString first;
    QVERIFY_THROWS_NO_EXCEPTION(first = files.findFirstEntry(QStringLiteral("*.*"), 0));
    QCOMPARE(first, QStringLiteral("Inside.txt"));
}

// A run reads the working directory's text once, and again only after it sets it; the next
// run, and an undo, read it anew.
void TestNativeFileSystem::workingDirectoryIsReadOnceARun()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Work", "d:Other"}), qPrintable(folder.error()));
    const QString work = joinPath(folder.path(), QStringLiteral("Work"));
    const QString moved = joinPath(folder.path(), QStringLiteral("Moved"));
    const QString other = joinPath(folder.path(), QStringLiteral("Other"));
    // Changes the directory behind the object's back, so that it has to find out the text by
    // itself and cannot simply remember what it was given.
    QVERIFY(::chdir(encodeName(work).constData()) == 0);
    // Declared after the folder and so run before the folder goes, which keeps the process from
    // standing in a folder that is being removed.
    const auto leave = qScopeGuard([] { static_cast<void>(::chdir("/")); });

    NativeFileSystem files;
    files.beginRun(FolderTree(folder.path()).listedFolder());
    QCOMPARE(files.workingDirectory(), work);
    // Renamed by another program: this run keeps the text it read.
    QVERIFY(::rename(encodeName(work).constData(), encodeName(moved).constData()) == 0);
    QCOMPARE(files.workingDirectory(), work);
    // Setting the directory has to replace the remembered text; otherwise the run would go on
    // answering Work.
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(other));
    QCOMPARE(files.workingDirectory(), other);
    files.endRun();

    // Outside a run nothing may be remembered from the last one: the answer follows this chdir()
    // at once, and the run begun next has to find the same folder.
    QVERIFY(::chdir(encodeName(moved).constData()) == 0);
    QCOMPARE(files.workingDirectory(), moved);
    files.beginRun(FolderTree(folder.path()).listedFolder());
    QCOMPARE(files.workingDirectory(), moved);
    files.endRun();

    QVERIFY(::chdir(encodeName(other).constData()) == 0);
    // An undo is opened with its own call and ended with the same endRun(). The text read in the
    // run before it must not be carried into it.
    files.beginUndo(FolderTree(folder.path()).listedFolder());
    QCOMPARE(files.workingDirectory(), other);
    files.endRun();
}

// Neither a missing folder nor a file can be entered. Both give 76 with the path in the message,
// and the working directory stays where the last successful change put it.
void TestNativeFileSystem::failedWorkingDirectoryChangeKeepsTheOldOne()
{
    TempFolder folder;
    QVERIFY2(folder.create({"f:file=f"}), qPrintable(folder.error()));
    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(folder.path()));
    for (const QString &target : {joinPath(folder.path(), QStringLiteral("missing")),
                                  joinPath(folder.path(), QStringLiteral("file"))}) {
        const std::optional<RuntimeError> error =
            errorOf([&] { files.setWorkingDirectory(target); });
        QVERIFY(error);
        QCOMPARE(error->number(), errors::PathNotFound);
        QVERIFY2(error->description().contains(target), qPrintable(error->description()));
        QCOMPARE(files.workingDirectory(), folder.path());
    }
}

// The working directory is read into a buffer of PATH_MAX bytes first; a deeper one, which
// only relative steps can reach, must still come out whole.
void TestNativeFileSystem::workingDirectoryLongerThanAPathBuffer()
{
    TempFolder folder;
    QVERIFY2(folder.create({}), qPrintable(folder.error()));
    QVERIFY(::chdir(folder.pathBytes().constData()) == 0);
    // 200 bytes is within what a single name may have, and only the whole path is to be too long.
    const QByteArray level(200, 'd');
    QByteArray expected = folder.pathBytes();
    int depth = 0;
    // Each round adds 201 bytes, the slash included. From a path of 20 bytes, 20 levels make 4040,
    // still within a PATH_MAX of 4096, and the 21st makes 4241 and ends the loop. Every mkdir()
    // and chdir() takes one relative name, as the full path would be refused towards the end.
    while (expected.size() <= PATH_MAX) {
        QVERIFY(::mkdir(level.constData(), 0755) == 0);
        QVERIFY(::chdir(level.constData()) == 0);
        expected += '/' + level;
        ++depth;
    }
    NativeFileSystem files;
    QString found;
    // The outcome is kept and judged after the levels are gone. A check at this point would return
    // on failure and leave the deep chain behind.
    const std::optional<RuntimeError> error = errorOf([&] { found = files.workingDirectory(); });
    // Climb out and remove the levels by relative names, which no full path could name.
    for (int i = 0; i < depth; ++i) {
        QVERIFY(::chdir("..") == 0);
        QVERIFY(::rmdir(level.constData()) == 0);
    }
    QVERIFY2(!error, error ? qPrintable(error->description()) : "");
    QCOMPARE(encodeName(found), expected);
}

void TestNativeFileSystem::ownExecutable_data()
{
    QTest::addColumn<bool>("inOwnFolder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");

    QTest::newRow("own name in own folder")
        << true << QStringLiteral("tst_nativefilesystem") << true;
    // Kept also in another case: where case is ignored that name is the same file.
    QTest::newRow("own name in other case")
        << true << QStringLiteral("TST_NativeFileSystem") << true;
    QTest::newRow("other name in own folder") << true << QStringLiteral("tst_casemap") << false;
    QTest::newRow("longer name") << true << QStringLiteral("tst_nativefilesystem.bak") << false;
    QTest::newRow("own name in another folder")
        << false << QStringLiteral("tst_nativefilesystem") << false;
}

// The answer depends on the folder entered and on the name together; the rows change one of them
// at a time.
void TestNativeFileSystem::ownExecutable()
{
    QFETCH(bool, inOwnFolder);
    QFETCH(QString, name);
    QFETCH(bool, own);

    const QString ownFolder = QStringLiteral(QT_TESTCASE_BUILDDIR);
    // The program may have been started from somewhere else than its build folder, and then the
    // expected answers would not hold.
    if (!QFileInfo::exists(joinPath(ownFolder, QStringLiteral("tst_nativefilesystem"))))
        QSKIP("the test executable is not in its build folder");
    // This folder really holds a file of the program's name, so a "no" there rests on the folder
    // and not on the file being absent.
    TempFolder other;
    QVERIFY2(other.create({"f:tst_nativefilesystem=not the program"}), qPrintable(other.error()));

    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(inOwnFolder ? ownFolder : other.path()));
    QCOMPARE(files.isOwnExecutable(name), own);
}

// What a folder showed about case must not be carried over to another folder.
void TestNativeFileSystem::caseKnowledgeFollowsTheFolder()
{
    // One NativeFileSystem works in both folders by turns, so each rename follows one made where
    // case has the other meaning.
    const std::unique_ptr<TempFolder> sensitive = folderIn(Place::Temp);
    const std::unique_ptr<TempFolder> insensitive = folderIn(Place::Exfat);
    if (!insensitive)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY(sensitive);
    // README and readme side by side can exist only where case tells names apart, which makes them
    // the test for the clash further down.
    QVERIFY2(sensitive->create({"f:One=1", "f:README=u", "f:readme=l", "d:Sub"}),
             qPrintable(sensitive->error()));
    QVERIFY2(insensitive->create({"f:One=1", "f:Two=2", "d:Sub"}),
             qPrintable(insensitive->error()));

    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(sensitive->path()));
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(QStringLiteral("One"), QStringLiteral("ONE")));
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(insensitive->path()));
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(QStringLiteral("One"), QStringLiteral("ONE")));
    // Full paths, one folder after the other, with no change of working directory between.
    const auto inFolder = [](const TempFolder &folder, const char *name) {
        return joinPath(folder.path(), QString::fromLatin1(name));
    };
    // The folder used just before ignores case. With that answer carried over, readme would pass
    // for another spelling of README itself, while here it is a second file and the rename has to
    // give 58.
    const std::optional<RuntimeError> clash = errorOf(
        [&] { files.renameItem(inFolder(*sensitive, "README"), inFolder(*sensitive, "readme")); });
    QVERIFY(clash);
    QCOMPARE(clash->number(), errors::FileAlreadyExists);
    // Back where case is ignored, SUB does find an item, but it is Sub itself, so this must not be
    // called a clash.
    QVERIFY_THROWS_NO_EXCEPTION(
        files.renameItem(inFolder(*insensitive, "Sub"), inFolder(*insensitive, "SUB")));
    QVERIFY_THROWS_NO_EXCEPTION(
        files.renameItem(inFolder(*sensitive, "Sub"), inFolder(*sensitive, "SUB")));
    QVERIFY_THROWS_NO_EXCEPTION(
        files.renameItem(inFolder(*insensitive, "Two"), inFolder(*insensitive, "two")));

    QCOMPARE(sensitive->listing(),
             (QByteArrayList{"d:SUB", "f:ONE=1", "f:README=u", "f:readme=l"}));
    QCOMPARE(insensitive->listing(), (QByteArrayList{"d:SUB", "f:ONE=1", "f:two=2"}));
}

// A USB stick swapped for another under the same mount path: what the first volume showed
// about case must not turn case-only renames on the second into clashes. A symbolic link
// moved from one folder to the other stands for the remount.
void TestNativeFileSystem::caseKnowledgeOfAPathIsCheckedAgainBeforeAClash()
{
    const std::unique_ptr<TempFolder> sensitive = folderIn(Place::Temp);
    const std::unique_ptr<TempFolder> insensitive = folderIn(Place::Exfat);
    if (!insensitive)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY(sensitive);
    QVERIFY2(sensitive->create({"d:Sub"}), qPrintable(sensitive->error()));
    // On exFAT a look for newdir finds NEWDIR. Judged by what the first folder showed, that would
    // be another item bearing the new name, and the rename would be refused with 58.
    QVERIFY2(insensitive->create({"d:NEWDIR", "f:Other=o"}), qPrintable(insensitive->error()));
    QTemporaryDir linkPlace;
    const QString mountPath = linkPlace.filePath(QStringLiteral("stick"));
    QVERIFY(QFile::link(sensitive->path(), mountPath));

    NativeFileSystem files;
    // Serves to let the object learn, under this path, that case tells names apart. The same path
    // is used again below with another folder behind it.
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(joinPath(mountPath, QStringLiteral("Sub")),
                                                 joinPath(mountPath, QStringLiteral("sub"))));
    // The link is replaced while the object lives on, and it is told nothing about it: neither a
    // run nor a change of working directory comes between.
    QVERIFY(QFile::remove(mountPath));
    QVERIFY(QFile::link(insensitive->path(), mountPath));
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(joinPath(mountPath, QStringLiteral("NEWDIR")),
                                                 joinPath(mountPath, QStringLiteral("newdir"))));

    QCOMPARE(sensitive->listing(), (QByteArrayList{"d:sub"}));
    QCOMPARE(insensitive->listing(), (QByteArrayList{"d:newdir", "f:Other=o"}));
}

// The names a killed run leaves, "namesmith-renaming-<process>-<counter>-<old name>", with
// <gone> for a process that has ended, <own> for this one, <other program> for a live process
// of another program and <other copy> for a live copy of this one; <fill> makes the name as
// long as a name may be.
void TestNativeFileSystem::leftoverTemporaryNames_data()
{
    // A run converts the whole name it finds, the prefix included, so the raised form of a
    // leftover begins in capitals. The placeholders stay as they are in both forms, because
    // expanded() looks for them by their exact spelling.
    const QByteArray gone = "namesmith-renaming-<gone>-0-";
    const QByteArray goneUpper = "NAMESMITH-RENAMING-<gone>-0-";
    // A plus sign in place of the last hyphen marks an old name that was cut to fit. The full old
    // name cannot be told from such a name, so the item is left alone and the rename gives 75.
    const QByteArray cut = "namesmith-renaming-<gone>-0+";
    const QByteArray cutUpper = "NAMESMITH-RENAMING-<gone>-0+";
    // The rename is asked for with the temporary name on both sides, but the item must end up
    // without the prefix: "namesmith-renaming-<gone>-0-IMG_0029.JPG" first becomes IMG_0029.JPG
    // again and then img_0029.jpg. Where the old name is taken, the first of these steps gives 58
    // and the second is never made.
    const QList<RenameCase> cases = {
        {"lowered: old name back, then lowered",
         "",
         {"f:" + gone + "IMG_0029.JPG=29", "f:IMG_0030.JPG=30"},
         {call(gone + "IMG_0029.JPG", gone + "img_0029.jpg"), call("IMG_0030.JPG", "img_0030.jpg")},
         {"f:img_0029.jpg=29", "f:img_0030.jpg=30"}},
        {"raised: old name back, then raised",
         "",
         {"f:" + gone + "ReadMe.txt=r"},
         {call(gone + "ReadMe.txt", goneUpper + "README.TXT")},
         {"f:README.TXT=r"}},
        {"already in the case asked for: old name back",
         "",
         {"f:" + gone + "notes.txt=n"},
         {call(gone + "notes.txt", gone + "notes.txt")},
         {"f:notes.txt=n"}},
        {"a folder gets its old name back with what it holds",
         "",
         {"d:" + gone + "DCIM", "f:" + gone + "DCIM/IMG_0001.JPG=1"},
         {call(gone + "DCIM", gone + "dcim", 0, Form::FullPath)},
         {"d:dcim", "f:dcim/IMG_0001.JPG=1"}},
        {"this process's own is a leftover too",
         "",
         {"f:namesmith-renaming-<own>-4-Report.TXT=r"},
         {call("namesmith-renaming-<own>-4-Report.TXT", "namesmith-renaming-<own>-4-report.txt")},
         {"f:report.txt=r"}},
        {"a process of another program under the number",
         "",
         {"f:namesmith-renaming-<other program>-0-Photo.JPG=p"},
         {call("namesmith-renaming-<other program>-0-Photo.JPG",
               "NAMESMITH-RENAMING-<other program>-0-PHOTO.JPG")},
         {"f:PHOTO.JPG=p"}},
        {"another running copy's is left alone, not converted",
         "",
         {"f:namesmith-renaming-<other copy>-0-Photo.JPG=p"},
         {call("namesmith-renaming-<other copy>-0-Photo.JPG",
               "NAMESMITH-RENAMING-<other copy>-0-PHOTO.JPG")},
         {"f:namesmith-renaming-<other copy>-0-Photo.JPG=p"}},
        {"old name taken: 58, the temporary name stays",
         "",
         {"f:" + gone + "Notes.txt=left", "f:Notes.txt=other"},
         {call(gone + "Notes.txt", gone + "notes.txt", errors::FileAlreadyExists)},
         {"f:Notes.txt=other", "f:" + gone + "Notes.txt=left"}},
        {"old name cut short, no record of it: 75, left alone",
         "",
         {"f:" + cut + "<fill>=cut"},
         {call(cut + "<fill>", cutUpper + "<FILL>", errors::PathFileAccessError)},
         {"f:" + cut + "<fill>=cut"}},
        {"old name back, then its conversion clashes: 58, the old name kept",
         "temp",
         {"f:" + gone + "ReadMe=left", "f:readme=other"},
         {call(gone + "ReadMe", gone + "readme", errors::FileAlreadyExists)},
         {"f:ReadMe=left", "f:readme=other"}},
        {"a whole name of 300 bytes: old name back, then raised",
         "exfat",
         {"f:" + gone + "Long" + Zhe.repeated(146) + ".txt=l"},
         {call(gone + "Long" + Zhe.repeated(146) + ".txt",
               goneUpper + "LONG" + Zhe.repeated(146) + ".TXT")},
         {"f:LONG" + Zhe.repeated(146) + ".TXT=l"}},
        {"old name taken in other case: 58, the temporary name stays",
         "exfat",
         {"f:" + gone + "Notes.txt=left", "f:NOTES.TXT=other"},
         {call(gone + "Notes.txt", gone + "notes.txt", errors::FileAlreadyExists)},
         {"f:NOTES.TXT=other", "f:" + gone + "Notes.txt=left"}},
    };
    addRenameRows(cases);
}

namespace {

// The processes whose numbers the leftover names carry, for the time of one test.
class LeftoverProcesses
{
public:
    // Gets the numbers of three kinds of process: one that has ended, one that runs another
    // program, and one that runs this very program. Whether all of them came about is for
    // isValid() to tell, as a constructor cannot use the checking macros.
    LeftoverProcesses()
    {
        QProcess ended;
        ended.start(QStringLiteral("true"), QStringList());
        // The number has to be read before waitForFinished(), since QProcess gives 0 once the
        // process has ended. After the wait the number belongs to no process, until the system
        // hands it out again.
        if (ended.waitForStarted())
            m_gone = ended.processId();
        ended.waitForFinished();
        // Sleeps far longer than a test takes, and ends by itself after a minute should the
        // destructor not be reached.
        m_otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        m_otherProgram.waitForStarted();
        // A child that is this program's image until it is killed; it only waits.
        m_otherCopy = ::fork();
        // The child must not leave this block. If it returned from the constructor, it would go on
        // running the tests beside its parent, and destroy the same objects.
        if (m_otherCopy == 0) {
            for (;;)
                ::pause();
        }
    }
    // Both children are waited for after the kill, so that none stays behind as an ended process
    // that still holds its number.
    ~LeftoverProcesses()
    {
        m_otherProgram.kill();
        m_otherProgram.waitForFinished();
        // fork() gives -1 when it fails, and kill() with -1 would signal every process this user
        // may signal.
        if (m_otherCopy > 0) {
            ::kill(m_otherCopy, SIGKILL);
            ::waitpid(m_otherCopy, nullptr, 0);
        }
    }
    // The object kills its processes when it goes; a copy would do so a second time, to numbers
    // that may belong to others by then.
    LeftoverProcesses(const LeftoverProcesses &) = delete;
    LeftoverProcesses &operator=(const LeftoverProcesses &) = delete;

    // A QProcess that did not start reports 0 and a failed fork() gives -1, so above 0 means that
    // the process was there. No test may run without this check, as the names would then carry
    // numbers that fit no process.
    bool isValid() const { return m_gone > 0 && m_otherProgram.processId() > 0 && m_otherCopy > 0; }

    // Replaces the placeholders in a setup entry, a listing entry or a bare name. It must give the
    // same text for the same placeholder throughout a test, so all of a row's lists have to go
    // through one object.
    QByteArray expanded(QByteArray text) const
    {
        // The numbers go in before the filling, because the room left for it depends on how many
        // digits they have.
        text.replace("<gone>", QByteArray::number(m_gone));
        text.replace("<own>", QByteArray::number(qint64(::getpid())));
        text.replace("<other program>", QByteArray::number(m_otherProgram.processId()));
        text.replace("<other copy>", QByteArray::number(qint64(m_otherCopy)));
        for (const char *fill : {"<fill>", "<FILL>"}) {
            const qsizetype at = text.indexOf(fill);
            if (at >= 0) {
                // In "f:name" the name starts behind the colon. A bare name has none,
                // lastIndexOf() gives -1 and the start is 0, so both kinds of text get a name of
                // the same length.
                const qsizetype nameStart = text.lastIndexOf(':', at) + 1;
                // The filling follows the case of its placeholder, so that the raised name is the
                // exact conversion of the other.
                const char letter = fill[1] == 'f' ? 'a' : 'A';
                // Fills up to NAME_MAX, counting from the start of the name:
                // "namesmith-renaming-12345-0+" has 27 bytes, which leaves 255 - 27 = 228 letters.
                // Contents after the placeholder, such as "=cut", are kept and not counted.
                text.replace(at, qsizetype(strlen(fill)),
                             QByteArray(NAME_MAX - (at - nameStart), letter));
            }
        }
        return text;
    }

private:
    // Stays 0 when the short process did not start, which isValid() then refuses.
    qint64 m_gone = 0;
    QProcess m_otherProgram;
    pid_t m_otherCopy = -1;
};

} // namespace

void TestNativeFileSystem::leftoverTemporaryNames()
{
    QFETCH(Place, place);
    QFETCH(QByteArrayList, setup);
    QFETCH(RenameCalls, calls);
    QFETCH(QByteArrayList, after);

    // Has to live until the renames are done: the rows for a running program or a running copy
    // hold only as long as those processes are there.
    const LeftoverProcesses processes;
    QVERIFY(processes.isValid());
    // The fetched lists are this function's own copies, so the table itself keeps its
    // placeholders. The setup and the expected listing have to be expanded alike, or the same item
    // would have two names.
    for (QByteArrayList *list : {&setup, &after}) {
        for (QByteArray &entry : *list)
            entry = processes.expanded(entry);
    }
    for (RenameCall &c : calls) {
        c.oldName = processes.expanded(c.oldName);
        c.newName = processes.expanded(c.newName);
    }
    // Digits and letters sort differently from the "<" of a placeholder, so the order written in
    // the table need not be the order of the expanded names.
    std::sort(after.begin(), after.end());
    checkRenames(place, setup, calls, after);
}

void TestNativeFileSystem::caseOnlyRenameSteps_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QByteArray>("newName");
    // The names the item is moved to, in order. "<temporary>" stands for any temporary name that
    // ends in the whole old name, since its process number and counter are not known beforehand.
    QTest::addColumn<QByteArrayList>("steps");

    const QByteArray greek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"; // Ελλάδα
    const QByteArray greekUpper = "\xCE\x95\xCE\x9B\xCE\x9B\xCE\x86\xCE\x94\xCE\x91"; // ΕΛΛΆΔΑ
    const QByteArray cyrillic = "\xD0\xB6\xD1\x83\xD0\xBA";                           // жук
    const QByteArray cyrillicUpper = "\xD0\x96\xD0\xA3\xD0\x9A";                      // ЖУК
    // Above U+FFFF, so each letter is a surrogate pair in UTF-16. Code that swaps the case unit by
    // unit would find no letters here, and nothing to learn the folder's case from.
    const QByteArray deseret = "\xF0\x90\x90\xA8";                                    // U+10428
    const QByteArray deseretUpper = "\xF0\x90\x90\x80";                               // U+10400
    QTest::newRow("temp: ASCII letters, one rename")
        << Place::Temp << QByteArray("ReadMe.txt") << QByteArray("readme.txt")
        << QByteArrayList{"readme.txt"};
    QTest::newRow("temp: Greek letters only, one rename")
        << Place::Temp << greek << greekUpper << QByteArrayList{greekUpper};
    QTest::newRow("temp: Cyrillic letters only, one rename")
        << Place::Temp << cyrillic << cyrillicUpper << QByteArrayList{cyrillicUpper};
    QTest::newRow("temp: letters beyond 16 bits, one rename")
        << Place::Temp << deseret + deseret << deseretUpper + deseretUpper
        << QByteArrayList{deseretUpper + deseretUpper};
    // No other spelling of a one-letter name can be looked up; only ext2/3/4 tell by the
    // folder's own flags that it tells case apart.
    const bool flagsTell = fileSystemTypeOf(QDir::tempPath()) == QLatin1String("ext2/3/4");
    QTest::newRow("temp: one letter, one rename on ext2/3/4")
        << Place::Temp << QByteArray("a") << QByteArray("A")
        << (flagsTell ? QByteArrayList{"A"} : QByteArrayList{"<temporary>", "A"});
    QTest::newRow("exfat: one letter, two steps")
        << Place::Exfat << QByteArray("a") << QByteArray("A") << QByteArrayList{"<temporary>", "A"};
    QTest::newRow("exfat: ASCII letters, two steps")
        << Place::Exfat << QByteArray("ReadMe.txt") << QByteArray("readme.txt")
        << QByteArrayList{"<temporary>", "readme.txt"};
    QTest::newRow("exfat: Greek letters only, two steps")
        << Place::Exfat << greek << greekUpper << QByteArrayList{"<temporary>", greekUpper};
    // exFAT reports 255 and takes 255 UTF-16 units: cut to 255 bytes, the name could never be
    // given back after a kill between the two steps.
    const QByteArray long300 = "Long" + Zhe.repeated(146) + ".txt";
    QTest::newRow("exfat: a name of 300 bytes, its temporary name holds it whole")
        << Place::Exfat << long300 << QByteArray("LONG" + Zhe.repeated(146) + ".TXT")
        << QByteArrayList{"<temporary>", "LONG" + Zhe.repeated(146) + ".TXT"};
}

// The names a case-only rename moves its item to, as the kernel reports them: whether the
// folder's probe let it go in one rename or through a temporary name. A preview asks the
// folder's case the same way, and must find it as the rename did.
void TestNativeFileSystem::caseOnlyRenameSteps()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, oldName);
    QFETCH(QByteArray, newName);
    QFETCH(QByteArrayList, steps);

    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY2(folder->create({"f:" + oldName + "=x"}), qPrintable(folder->error()));
    // Asked while the item still bears its old name, just as a preview would ask, and held against
    // the steps of the rename at the end.
    const CaseRule rule = caseRuleOf(folder->path(), decodeName(oldName));
    // Without IN_NONBLOCK the read() below would wait for ever once the last event had been taken.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // Watched only from here on, so making the file leaves no event. A rename within a folder
    // reports its new name with IN_MOVED_TO, which gives one event for each step.
    QVERIFY(::inotify_add_watch(watch, folder->pathBytes().constData(), IN_MOVED_TO) >= 0);

    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(folder->path()));
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(decodeName(oldName), decodeName(newName)));

    QByteArrayList moves;
    // The kernel writes whole inotify_event records into the buffer, and they are read in place,
    // so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    ssize_t length;
    while ((length = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // The name in an event is padded with NUL bytes; taken as a C string it ends at the
            // first of them.
            const QByteArray name(event->name);
            if (!name.startsWith("namesmith-renaming-"))
                moves.append(name);
            else if (name.endsWith('-' + oldName))
                moves.append("<temporary>");
            else
                moves.append("<temporary with the old name cut>");
            // Records differ in length: the fixed part is followed by len bytes of name and
            // padding. Stepping by the fixed part alone would land inside the name.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    QCOMPARE(moves, steps);
    QCOMPARE(folder->listing(), QByteArrayList{"f:" + newName + "=x"});
    // One step exactly when the folder was found to tell case apart. An unknown rule counts with
    // the other side, as the rename then takes two steps as well.
    QCOMPARE(rule == CaseRule::Sensitive, steps.size() == 1);
}

// Only the item's own name has to fit a system call: the folder's path may be of any length,
// for renames by full path and, once the folder is entered, by bare name.
void TestNativeFileSystem::renamesInAFolderDeeperThanAPath_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArrayList>("folders");
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<RenameCalls>("calls");
    QTest::addColumn<QByteArrayList>("after");

    // Adds a row for each place. A file is made with its own first name as its contents, so
    // "f:readme.txt=ReadMe.TXT" shows both what the file is called now and which one it was.
    const auto row = [](const char *name, const QByteArrayList &folders,
                        const QByteArrayList &files, const RenameCalls &calls,
                        const QByteArrayList &after, const char *only = "") {
        for (const Place place : placesFor(only))
            QTest::addRow("%s: %s", placeName(place), name)
                << place << folders << files << calls << after;
    };
    row("subfolder renamed by full path", {"Sub"}, {}, {call("Sub", "SUB", 0, Form::FullPath)},
        {"d:SUB"});
    row("file renamed by bare name in the entered folder", {}, {"ReadMe.TXT"},
        {call("ReadMe.TXT", "readme.txt")}, {"f:readme.txt=ReadMe.TXT"});
    row("file renamed by full path", {}, {"ReadMe.TXT"},
        {call("ReadMe.TXT", "README.TXT", 0, Form::FullPath)}, {"f:README.TXT=ReadMe.TXT"});
    row("missing item there gives 53", {}, {},
        {call("Gone", "GONE", errors::FileNotFound, Form::FullPath)}, {});
    row("a case variant of the new name there belongs to another item, 58", {"Books"}, {"Other"},
        {call("Other", "books", errors::FileAlreadyExists, Form::FullPath)},
        {"d:Books", "f:Other=Other"}, "exfat");
    row("clash there still gives 58 and keeps both", {"Books", "books"}, {},
        {call("Books", "books", errors::FileAlreadyExists, Form::FullPath)}, {"d:Books", "d:books"},
        "temp");
    // A killed run's temporary name there (see leftoverTemporaryNames): the old name is given
    // back in that folder too, however the rename names the item.
    const QByteArray gone = "namesmith-renaming-<gone>-0-";
    row("a leftover by full path gets its old name back, then lowered", {}, {gone + "IMG_0029.JPG"},
        {call(gone + "IMG_0029.JPG", gone + "img_0029.jpg", 0, Form::FullPath)},
        {"f:img_0029.jpg=" + gone + "IMG_0029.JPG"});
    row("a leftover by bare name gets its old name back, then lowered", {}, {gone + "IMG_0029.JPG"},
        {call(gone + "IMG_0029.JPG", gone + "img_0029.jpg")},
        {"f:img_0029.jpg=" + gone + "IMG_0029.JPG"});
    row("a leftover folder by full path gets its old name back, then raised", {gone + "Dcim"}, {},
        {call(gone + "Dcim", "NAMESMITH-RENAMING-<gone>-0-DCIM", 0, Form::FullPath)}, {"d:DCIM"});
    row("a leftover whose old name is taken there: 58, it stays", {},
        {gone + "Notes.txt", "Notes.txt"},
        {call(gone + "Notes.txt", gone + "notes.txt", errors::FileAlreadyExists, Form::FullPath)},
        {"f:Notes.txt=Notes.txt", "f:" + gone + "Notes.txt=" + gone + "Notes.txt"});
}

void TestNativeFileSystem::renamesInAFolderDeeperThanAPath()
{
    QFETCH(Place, place);
    QFETCH(QByteArrayList, folders);
    QFETCH(QByteArrayList, files);
    QFETCH(RenameCalls, calls);
    QFETCH(QByteArrayList, after);

    // The rows use the same placeholders as leftoverTemporaryNames(), and this has to outlive the
    // renames below for the same reason.
    const LeftoverProcesses processes;
    QVERIFY(processes.isValid());
    for (QByteArrayList *list : {&folders, &files, &after}) {
        for (QByteArray &entry : *list)
            entry = processes.expanded(entry);
    }
    for (RenameCall &c : calls) {
        c.oldName = processes.expanded(c.oldName);
        c.newName = processes.expanded(c.newName);
    }
    std::sort(after.begin(), after.end());

    const std::unique_ptr<TempFolder> parent = folderIn(place);
    if (!parent)
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY2(parent->create({}), qPrintable(parent->error()));
    const DeepFolder deep(parent->pathBytes());
    QVERIFY(deep.isValid());
    // The items are made through DeepFolder, because their full paths are longer than a system
    // call accepts.
    for (const QByteArray &name : folders)
        QVERIFY(deep.makeFolder(name));
    for (const QByteArray &name : files)
        QVERIFY(deep.makeFile(name, name));

    NativeFileSystem native;
    // Done for the rows with full paths as well. It also shows that a folder this deep can be
    // entered and that its path comes back whole, which the bare names depend on.
    QVERIFY_THROWS_NO_EXCEPTION(native.setWorkingDirectory(deep.path()));
    QCOMPARE(encodeName(native.workingDirectory()), deep.pathBytes());
    for (const RenameCall &c : calls) {
        QString oldName = decodeName(c.oldName);
        QString newName = decodeName(c.newName);
        // The table has bare names and full paths; the form with the converted folder part does
        // not occur in it.
        if (c.form == Form::FullPath) {
            oldName = joinPath(deep.path(), oldName);
            newName = joinPath(deep.path(), newName);
        }
        const std::optional<RuntimeError> error =
            errorOf([&] { native.renameItem(oldName, newName); });
        // The description's end: the folder's path alone is thousands of bytes.
        const QString shown = error ? error->description().right(200) : QStringLiteral("no error");
        QVERIFY2((error ? error->number() : 0) == c.error, qPrintable(shown));
    }
    QCOMPARE(deep.listing(), after);
}

// A run's folder is opened once for its renames, however deep, and they stay in it: a link
// turned from one chain of folders to another stands for a folder put at the same path. Only a
// new run, over the folder a list read anew, finds the one now there; outside a run each
// rename follows the path as it is.
void TestNativeFileSystem::deepFolderOpenedOnceForItsState_data()
{
    QTest::addColumn<QString>("between"); // what happens between the two renames
    QTest::addColumn<bool>("inRun");      // the renames are made in a run over the deep folder
    QTest::addColumn<bool>("inFirst");    // the second rename is made in the folder opened first

    QTest::newRow("renames of a run stay in its folder")
        << QStringLiteral("nothing") << true << true;
    QTest::newRow("working directory set elsewhere: still the run's folder")
        << QStringLiteral("setWorkingDirectory") << true << true;
    QTest::newRow("a rename in another folder between: still the run's folder")
        << QStringLiteral("otherFolder") << true << true;
    QTest::newRow("a new run begun: the folder now at the path")
        << QStringLiteral("beginRun") << true << false;
    QTest::newRow("outside a run: the folder now at the path")
        << QStringLiteral("nothing") << false << false;
}

void TestNativeFileSystem::deepFolderOpenedOnceForItsState()
{
    QFETCH(QString, between);
    QFETCH(bool, inRun);
    QFETCH(bool, inFirst);

    TempFolder top;
    // The link is the one part of the long path that can be turned: pointing it to "two" puts
    // another deep folder at the path that led into "one".
    QVERIFY2(top.create({"d:one", "d:two", "f:Other=o", "l:link->one"}), qPrintable(top.error()));
    const DeepFolder first(top.pathBytes() + "/one");
    const DeepFolder second(top.pathBytes() + "/two");
    QVERIFY(first.isValid() && second.isValid());
    // The contents tell the two folders apart, since both hold files of the same names.
    for (const auto &[deep, contents] : {std::pair{&first, "one"}, std::pair{&second, "two"}}) {
        QVERIFY(deep->makeFile("First", contents));
        QVERIFY(deep->makeFile("Second", contents));
    }
    // Cuts off the test folder's path and the four characters of "/one"; the rest begins with a
    // slash and fits behind "/link". This needs both chains to have levels of the same names, so
    // that one path leads into either of them.
    const QByteArray below = first.pathBytes().mid(top.pathBytes().size() + 4);
    const QString deepPath = decodeName(top.pathBytes() + "/link" + below);
    const QByteArray link = top.pathBytes() + "/link";
    const auto inDeep = [&](const char *name) { return joinPath(deepPath, QLatin1String(name)); };

    NativeFileSystem files;
    // A run takes the folder from a list that has just read it, so the list has to be made before
    // the link is turned.
    if (inRun)
        files.beginRun(FolderTree(deepPath).listedFolder());
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(inDeep("First"), inDeep("FIRST")));
    // The link's target is relative to the folder the link is in, so "two" means the one beside
    // it.
    QVERIFY(::unlink(link.constData()) == 0 && ::symlink("two", link.constData()) == 0);
    if (between == QLatin1String("setWorkingDirectory"))
        QVERIFY_THROWS_NO_EXCEPTION(files.setWorkingDirectory(top.path()));
    else if (between == QLatin1String("beginRun"))
        files.beginRun(FolderTree(deepPath).listedFolder());
    else if (between == QLatin1String("otherFolder"))
        QVERIFY_THROWS_NO_EXCEPTION(
            files.renameItem(joinPath(top.path(), QStringLiteral("Other")),
                             joinPath(top.path(), QStringLiteral("OTHER"))));
    // Which folder SECOND turns up in shows whether the path was followed anew or the folder
    // opened before was used.
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(inDeep("Second"), inDeep("SECOND")));

    // FIRST is in this folder in every row, as the first rename came before the link was turned.
    // In the other folder First keeps its name in every row.
    QCOMPARE(first.listing(),
             (QByteArrayList{"f:FIRST=one", inFirst ? "f:SECOND=one" : "f:Second=one"}));
    QCOMPARE(second.listing(),
             (QByteArrayList{"f:First=two", inFirst ? "f:Second=two" : "f:SECOND=two"}));
}

// A run acts in the folder the list read. Swapped before the run begins (a link to another
// folder in its place, here "home"), its operations there fail with 76 and touch nothing;
// swapped after, they stay in the folder opened at the start, now named photos.real.
void TestNativeFileSystem::runFolderSwapped_data()
{
    QTest::addColumn<bool>("beforeTheRun");
    // "enter", "bare" (after entering), "full", "enumerate" (after entering, each file renamed)
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("linkTo"); // what the link put at the folder's path leads to
    QTest::addColumn<QByteArrayList>("after");

    // Notes.TXT in home and IMG.JPG and Trip in the real folder are all in a case that the
    // operations would change, so a rename in the wrong folder shows in the listing.
    const QByteArrayList untouched = {"d:home",
                                      "f:home/Notes.TXT=n",
                                      "d:photos.real",
                                      "d:photos.real/Trip",
                                      "f:photos.real/IMG.JPG=i",
                                      "l:photos->home"};
    QTest::newRow("before: entering it") << true << "enter" << QByteArray("home") << untouched;
    QTest::newRow("before: an item by full path")
        << true << "full" << QByteArray("home") << untouched;
    // The list read a folder there, not a link: a link is another item, even to that folder.
    QByteArrayList toItself = untouched;
    // The link now leads to the folder that the list did read, and the rename must fail
    // nonetheless.
    toItself.replace(toItself.indexOf("l:photos->home"), "l:photos->photos.real");
    QTest::newRow("before: a link to the folder itself where the list saw none")
        << true << "full" << QByteArray("photos.real") << toItself;
    // The folder entered before the swap is the one renamed in: home is left alone.
    const QByteArrayList renamedInTheEntered{"d:home",
                                             "f:home/Notes.TXT=n",
                                             "d:photos.real",
                                             "d:photos.real/Trip",
                                             "f:photos.real/img.jpg=i",
                                             "l:photos->home"};
    QTest::newRow("after: a file by bare name, in the folder entered")
        << false << "bare" << QByteArray("home") << renamedInTheEntered;
    // The enumeration reads the folder the run opened, not whatever its path leads to now.
    QTest::newRow("after: the files enumerated, in the folder entered")
        << false << "enumerate" << QByteArray("home") << renamedInTheEntered;
    QTest::newRow("before: enumerating it")
        << true << "enumerate" << QByteArray("home") << untouched;
    QTest::newRow("after: a subfolder by full path") << false << "full" << QByteArray("home")
                                                     << QByteArrayList{"d:home",
                                                                       "f:home/Notes.TXT=n",
                                                                       "d:photos.real",
                                                                       "d:photos.real/trip",
                                                                       "f:photos.real/IMG.JPG=i",
                                                                       "l:photos->home"};
}

void TestNativeFileSystem::runFolderSwapped()
{
    QFETCH(bool, beforeTheRun);
    QFETCH(QString, operation);
    QFETCH(QByteArray, linkTo);
    QFETCH(QByteArrayList, after);

    TempFolder top;
    QVERIFY2(top.create({"d:home", "f:home/Notes.TXT=n", "d:photos", "d:photos/Trip",
                         "f:photos/IMG.JPG=i"}),
             qPrintable(top.error()));
    const QString photos = joinPath(top.path(), QStringLiteral("photos"));
    // Read while photos is still the folder itself, so what it records is that folder and that no
    // link led to it.
    const ListedFolder listed = FolderTree(photos).listedFolder();
    const QByteArray base = top.pathBytes();
    // Moves the folder aside and puts a link at its path. The result is true only if both steps
    // worked, for otherwise the rows would be testing a folder that was never swapped.
    const auto swap = [&] {
        return ::rename((base + "/photos").constData(), (base + "/photos.real").constData()) == 0 &&
               ::symlink(linkTo.constData(), (base + "/photos").constData()) == 0;
    };
    NativeFileSystem files;
    if (beforeTheRun)
        QVERIFY(swap());
    // Beginning a run on a swapped folder raises nothing here. The refusal is expected from the
    // first operation in the folder, which is why only the operations are wrapped in errorOf().
    files.beginRun(listed);
    if (!beforeTheRun)
        QVERIFY(swap());

    std::optional<RuntimeError> failure;
    if (operation == QLatin1String("enumerate")) {
        failure = errorOf([&] {
            files.setWorkingDirectory(photos);
            for (QString name = files.findFirstEntry(QStringLiteral("*.*"), 0); !name.isEmpty();
                 name = files.findNextEntry())
                files.renameItem(name, toLowerCase(name));
        });
    } else if (operation == QLatin1String("enter") || operation == QLatin1String("bare")) {
        failure = errorOf([&] { files.setWorkingDirectory(photos); });
        // The renames are tried only after the folder was entered. A failure to enter has to be
        // kept as it is, for the check further down asks for its number.
        if (!failure)
            failure = errorOf([&] {
                files.renameItem(QStringLiteral("IMG.JPG"), QStringLiteral("img.jpg"));
                // This name exists in home alone. In the folder entered it must give 53; if it
                // were renamed, the run would have followed the link.
                files.renameItem(QStringLiteral("Notes.TXT"), QStringLiteral("notes.txt"));
            });
    } else {
        failure = errorOf([&] {
            files.renameItem(joinPath(photos, QStringLiteral("Trip")),
                             joinPath(photos, QStringLiteral("trip")));
        });
    }
    // Ended before any check, so that a failing one does not leave the run open.
    files.endRun();

    if (beforeTheRun) {
        QVERIFY(failure);
        QCOMPARE(failure->number(), errors::PathNotFound);
        // A refused folder must not have been entered on the way either: the process may not stand
        // in the folder the link leads to.
        QVERIFY(QDir::currentPath() != joinPath(top.path(), QStringLiteral("home")));
    } else if (operation == QLatin1String("bare")) {
        // The second name is the home's, not the folder's: not found there.
        QVERIFY(failure);
        QCOMPARE(failure->number(), errors::FileNotFound);
    } else {
        QVERIFY(!failure);
    }
    // The rows are written in an order that is easy to read, and one has an entry replaced, while
    // the listing comes in byte order.
    std::sort(after.begin(), after.end());
    QCOMPARE(top.listing(), after);
}

// The item, not the text: a path through a link names the working directory as well as its
// own path does, while a link of the same name, or a namesake elsewhere, is another item.
void TestNativeFileSystem::isWorkingDirectory_data()
{
    QTest::addColumn<QByteArray>("path"); // relative to the test folder
    QTest::addColumn<bool>("expected");

    QTest::newRow("its own path") << QByteArray("real/Work") << true;
    QTest::newRow("through a link to the folder above") << QByteArray("lnk/Work") << true;
    QTest::newRow("through a link, with a separator doubled") << QByteArray("lnk//Work") << true;
    QTest::newRow("a namesake in another folder") << QByteArray("other/Work") << false;
    // The link is the last part of this path, so the path names the link and not the folder it
    // leads to. In the rows with lnk the link is further up, where it is followed.
    QTest::newRow("a link to it bearing its name is another item")
        << QByteArray("links/Work") << false;
    QTest::newRow("the folder above it") << QByteArray("real") << false;
    // Bears the same name as the folder above it, so comparing the last parts alone would give the
    // wrong answer.
    QTest::newRow("a folder below it") << QByteArray("real/Work/Work") << false;
    // A path that leads nowhere gives a plain "no"; it raises no error.
    QTest::newRow("a path to nothing") << QByteArray("gone/Work") << false;
}

void TestNativeFileSystem::isWorkingDirectory()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, expected);

    TempFolder folder;
    QVERIFY2(folder.create({"d:real", "d:real/Work", "d:real/Work/Work", "l:lnk->real", "d:other",
                            "d:other/Work", "d:links", "l:links/Work->../real/Work"}),
             qPrintable(folder.error()));
    NativeFileSystem files;
    QVERIFY_THROWS_NO_EXCEPTION(
        files.setWorkingDirectory(folder.path() + QStringLiteral("/real/Work")));
    // The caller passes the working directory's text in, so it is read once here and not by the
    // question itself.
    const QString workingDirectory = files.workingDirectory();
    QCOMPARE(files.isWorkingDirectory(folder.path() + u'/' + decodeName(path), workingDirectory),
             expected);
}

// Makes a main() without an application object, so no test here may count on an event loop. The
// QProcess objects above are driven by their blocking wait calls, which need none.
QTEST_APPLESS_MAIN(TestNativeFileSystem)
#include "tst_nativefilesystem.moc"
