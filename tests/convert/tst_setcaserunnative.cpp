// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Set Case run on real folders, through the machine's own file operations and the real
// folder list, with the window replaced by headless controls.

#include "convert/errorreport.h"
#include "convert/setcaserun.h"
#include "runtime/namecodec.h"
#include "runtime/nativefilesystem.h"
#include "runtime/runtimeerror.h"
#include "support/deepfolder.h"
#include "support/exfatmount.h"
#include "support/filecontents.h"
#include "support/headlesscontrols.h"
#include "support/platformfacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString IgnorePrompt = convert::ignoredErrorPrompt();
const QString CannotPrompt = convert::unresolvedErrorPrompt();

QString title(qint32 number)
{
    return QStringLiteral("Error ") + QString::number(number);
}

// The same letters as in the fake-driven suite: f/d/c "Files", "Folders", "Auto Close"
// checked, l/u "Lower Case", "Upper Case" selected.
void setOptions(HeadlessControls &controls, const QString &options)
{
    controls.files = options.contains(u'f') ? 1 : 0;
    controls.folders = options.contains(u'd') ? 1 : 0;
    controls.autoClose = options.contains(u'c') ? 1 : 0;
    controls.lower = options.contains(u'l');
    controls.upper = options.contains(u'u');
}

// Every entry, hidden and special ones included, in code-unit order.
// The names as the file system holds them, for names that are not text.
QList<QByteArray> rawNamesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class TestSetCaseRunNative : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void mainPaths_data();
    void mainPaths();
    void workingFolderSubfolder_data();
    void workingFolderSubfolder();
    void clashKeepsBothFiles_data();
    void clashKeepsBothFiles();
    void hiddenSpecialAndLinkedItems();
    void namesThatAreNotText();
    void nameThatGrowsPastTheLimit();
    void namesOver256BytesOnExfat_data();
    void namesOver256BytesOnExfat();
    void folderDeeperThanAPath();
    void deepFolderReplacedBetweenRuns();
    void openFolderRemovedBeforeTheRun();
    void openFolderSwappedBeforeTheRun_data();
    void openFolderSwappedBeforeTheRun();
    void folderLetGoAfterTheRun();
    void readOnlyFolder();
    void cameraCardOnExfat_data();
    void cameraCardOnExfat();
    void leftoverOfAKilledRun_data();
    void leftoverOfAKilledRun();

private:
    std::unique_ptr<ExfatMount> m_exfat;
    QString m_savedDirectory;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_base; // canonical, so that it compares equal with the working directory
    QString m_open;

    void checkRefreshedOnce(const HeadlessControls &controls);
};

void TestSetCaseRunNative::initTestCase()
{
    m_exfat = std::make_unique<ExfatMount>();
}

void TestSetCaseRunNative::cleanupTestCase()
{
    m_exfat.reset();
}

void TestSetCaseRunNative::init()
{
    m_savedDirectory = QDir::currentPath();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_base = QFileInfo(m_temp->path()).canonicalFilePath();
    m_open = m_base + QStringLiteral("/Open Folder");
    QVERIFY(QDir().mkpath(m_open));
}

void TestSetCaseRunNative::cleanup()
{
    QVERIFY(QDir::setCurrent(m_savedDirectory));
    ::chmod(QFile::encodeName(m_open).constData(), 0755);
    // By bytes: Qt's own removal cannot name entries whose names are not text.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(m_base).toStdString(), ignored);
    m_temp.reset();
}

void TestSetCaseRunNative::checkRefreshedOnce(const HeadlessControls &controls)
{
    QCOMPARE(controls.folderListRefreshes, 1);
    QCOMPARE(controls.fileListRefreshes, 1);
}

void TestSetCaseRunNative::mainPaths_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("workingDirectoryIsOpen");
    QTest::addColumn<QString>("renfoldFolder"); // the name of the folder "renfold.Exe" after

    // The own executable's name keeps its spelling as a file, not as a folder.
    const QStringList before = {"Mixed Case",  "NOEXT",    "Photos",     "ReadMe.TXT",
                                "RenFold.EXE", "notes.Md", "renfold.Exe"};
    QTest::newRow("both, lower") << "fdl" << QStringList{"RenFold.EXE", "mixed case", "noext",
                                                         "notes.md",    "photos",     "readme.txt",
                                                         "renfold.exe"}
                                 << true << "renfold.exe";
    QTest::newRow("both, upper, auto close")
        << "fduc" << QStringList{"MIXED CASE", "NOEXT",       "NOTES.MD",   "PHOTOS",
                                 "README.TXT", "RENFOLD.EXE", "RenFold.EXE"}
        << true << "RENFOLD.EXE";
    QTest::newRow("files only, lower")
        << "fl" << QStringList{"Mixed Case", "Photos",     "RenFold.EXE", "noext",
                               "notes.md",   "readme.txt", "renfold.Exe"}
        << true << "renfold.Exe";
    QTest::newRow("folders only, upper")
        << "du" << QStringList{"MIXED CASE", "NOEXT",       "PHOTOS",  "RENFOLD.EXE",
                               "ReadMe.TXT", "RenFold.EXE", "notes.Md"}
        << false << "RENFOLD.EXE";
    QTest::newRow("neither pass, auto close") << "lc" << before << false << "renfold.Exe";
    QTest::newRow("neither case") << "fd" << before << true << "renfold.Exe";
}

void TestSetCaseRunNative::mainPaths()
{
    QFETCH(QString, options);
    QFETCH(QStringList, names);
    QFETCH(bool, workingDirectoryIsOpen);
    QFETCH(QString, renfoldFolder);

    for (const char *file : {"ReadMe.TXT", "notes.Md", "NOEXT", "RenFold.EXE"})
        QVERIFY(writeFile(m_open + u'/' + QLatin1String(file), file));
    for (const char *folder : {"Photos", "Mixed Case"})
        QVERIFY(QDir(m_open).mkdir(QLatin1String(folder)));
    // Where case is ignored, a folder cannot bear the file's name in other case.
    if (platformfacts::foldersIgnoreCase())
        names.removeOne(renfoldFolder);
    else
        QVERIFY(QDir(m_open).mkdir(QStringLiteral("renfold.Exe")));
    QVERIFY(writeFile(m_open + QStringLiteral("/Photos/Inner.JPG"), "inner"));
    QVERIFY(QDir::setCurrent(m_base));

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, options);
    convert::runSetCase(files, controls);

    QCOMPARE(titlesOf(controls.messages), QStringList());
    QCOMPARE(namesIn(m_open), names);
    // Only immediate items are renamed, and a renamed file keeps its contents.
    const QString photos = names.filter(QStringLiteral("photos"), Qt::CaseInsensitive).first();
    QCOMPARE(namesIn(m_open + u'/' + photos), QStringList{"Inner.JPG"});
    const QString readMe = names.filter(QStringLiteral("readme"), Qt::CaseInsensitive).first();
    QCOMPARE(readFile(m_open + u'/' + readMe), QByteArray("ReadMe.TXT"));
    QCOMPARE(QDir::currentPath(), workingDirectoryIsOpen ? m_open : m_base);
    QCOMPARE(controls.mainWindowClosed, options.contains(u'c'));
    checkRefreshedOnce(controls);
    // The re-read list shows the new spellings.
    QStringList listed;
    for (qint16 i = 0; i < controls.folderList.subfolderCount(); ++i)
        listed.append(QFileInfo(controls.folderList.entry(i)).fileName());
    std::sort(listed.begin(), listed.end());
    QStringList folders = QDir(m_open).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(folders.begin(), folders.end());
    QCOMPARE(listed, folders);
}

void TestSetCaseRunNative::workingFolderSubfolder_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("throughLink"); // the list opened through a link to the open folder
    QTest::addColumn<QStringList>("names");

    QTest::newRow("no file pass: the working folder keeps its name")
        << "dl" << false << QStringList{"File.TXT", "Work", "other"};
    QTest::newRow("after a file pass the open folder is the working folder")
        << "fdl" << false << QStringList{"file.txt", "other", "work"};
    QTest::newRow("list opened through a link: the working folder keeps its name")
        << "dl" << true << QStringList{"File.TXT", "Work", "other"};
    QTest::newRow("through a link, upper case: the working folder keeps its name")
        << "du" << true << QStringList{"File.TXT", "OTHER", "Work"};
    QTest::newRow("through a link, after a file pass the open folder is the working folder")
        << "fdl" << true << QStringList{"file.txt", "other", "work"};
}

void TestSetCaseRunNative::workingFolderSubfolder()
{
    QFETCH(QString, options);
    QFETCH(bool, throughLink);
    QFETCH(QStringList, names);

    QVERIFY(writeFile(m_open + QStringLiteral("/File.TXT"), "file"));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Work")));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Other")));
    QVERIFY(QDir::setCurrent(m_open + QStringLiteral("/Work")));
    const QString link = m_base + QStringLiteral("/lnk");
    // Windows makes symbolic links only with a privilege, and Wine's make none.
    if (throughLink && !platformfacts::makeSymbolicLink(m_open, link)) {
        QVERIFY2(platformfacts::symbolicLinksMayBeRefused(), "the symbolic link was not made");
        QSKIP("symbolic links cannot be made here");
    }

    runtime::NativeFileSystem files;
    HeadlessControls controls(throughLink ? link : m_open);
    setOptions(controls, options);
    convert::runSetCase(files, controls);

    QCOMPARE(titlesOf(controls.messages), QStringList());
    QCOMPARE(namesIn(m_open), names);
    checkRefreshedOnce(controls);
}

void TestSetCaseRunNative::clashKeepsBothFiles_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("readMe"); // where case is ignored: README.TXT's name after

    QTest::newRow("lower") << "fl"
                           << "other.txt"
                           << "readme.txt";
    QTest::newRow("upper") << "fu"
                           << "OTHER.TXT"
                           << "README.TXT";
}

// Whichever comes first, one of the two is already in the target case and the other's new
// name is taken: one box, and nothing is overwritten. Where folders ignore case the two names
// are one: the second write finds the first file, whose rename finds only itself, and is no
// clash.
void TestSetCaseRunNative::clashKeepsBothFiles()
{
    QFETCH(QString, options);
    QFETCH(QString, other);
    QFETCH(QString, readMe);

    QVERIFY(writeFile(m_open + QStringLiteral("/README.TXT"), "upper"));
    QVERIFY(writeFile(m_open + QStringLiteral("/readme.txt"), "lower"));
    QVERIFY(writeFile(m_open + QStringLiteral("/Other.Txt"), "other"));

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, options);
    convert::runSetCase(files, controls);

    if (platformfacts::foldersIgnoreCase()) {
        QCOMPARE(titlesOf(controls.messages), QStringList());
        QStringList expected = {readMe, other};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(namesIn(m_open), expected);
        QCOMPARE(readFile(m_open + u'/' + readMe), QByteArray("lower"));
        checkRefreshedOnce(controls);
        return;
    }
    QCOMPARE(titlesOf(controls.messages), QStringList{QStringLiteral("Error 58")});
    QCOMPARE(controls.messages.front().prompt, IgnorePrompt);
    QCOMPARE(controls.messages.front().buttons, 0);
    QStringList expected = {"README.TXT", other, "readme.txt"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(namesIn(m_open), expected);
    QCOMPARE(readFile(m_open + QStringLiteral("/README.TXT")), QByteArray("upper"));
    QCOMPARE(readFile(m_open + QStringLiteral("/readme.txt")), QByteArray("lower"));
    checkRefreshedOnce(controls);
}

void TestSetCaseRunNative::hiddenSpecialAndLinkedItems()
{
    const QString outside = m_base + QStringLiteral("/Outside");
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(writeFile(outside + QStringLiteral("/Target.TXT"), "target"));
    QVERIFY(writeFile(m_open + QStringLiteral("/.Hidden.TXT"), "hidden"));
    QVERIFY(platformfacts::hide(m_open + QStringLiteral("/.Hidden.TXT")));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral(".Hidden Dir")));
    QVERIFY(platformfacts::hide(m_open + QStringLiteral("/.Hidden Dir")));
    QStringList expected = {".Hidden Dir", ".Hidden.TXT"};
    // Windows has no FIFOs.
    if (platformfacts::hasFifos()) {
        QVERIFY(platformfacts::makeFifo(QFile::encodeName(m_open + QStringLiteral("/Pipe.FIFO"))));
        expected.append(QStringLiteral("Pipe.FIFO"));
    }
    // Windows makes symbolic links only with a privilege, and Wine's make none.
    const bool links = platformfacts::makeSymbolicLink(outside + QStringLiteral("/Target.TXT"),
                                                       m_open + QStringLiteral("/Link.TXT"));
    if (links) {
        QVERIFY(platformfacts::makeSymbolicLink(outside, m_open + QStringLiteral("/Dir Link")));
        expected << QStringLiteral("dir link") << QStringLiteral("link.txt");
    }

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, QStringLiteral("fdl"));
    convert::runSetCase(files, controls);

    QCOMPARE(titlesOf(controls.messages), QStringList());
    QCOMPARE(namesIn(m_open), expected);
    QCOMPARE(namesIn(m_base), QStringList({"Open Folder", "Outside"}));
    QCOMPARE(namesIn(outside), QStringList{"Target.TXT"});
    checkRefreshedOnce(controls);
    if (!links) {
        QVERIFY2(platformfacts::symbolicLinksMayBeRefused(), "the symbolic link was not made");
        QSKIP("the hidden and special items passed; symbolic links cannot be made here");
    }
    // A link is renamed itself; what it points to keeps its name.
    QVERIFY(QFileInfo(m_open + QStringLiteral("/link.txt")).isSymLink());
    QCOMPARE(QFileInfo(m_open + QStringLiteral("/link.txt")).symLinkTarget(),
             outside + QStringLiteral("/Target.TXT"));
    QVERIFY(QFileInfo(m_open + QStringLiteral("/dir link")).isSymLink());
    checkRefreshedOnce(controls);
}

// Undecodable bytes stay as they are and the letters around them change, so the rename names
// the very item that was listed.
void TestSetCaseRunNative::namesThatAreNotText()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Windows names are UTF-16 text: bytes that are not text do not exist there");
    const QByteArray open = QFile::encodeName(m_open);
    QVERIFY(platformfacts::makeRawFile(open + "/Caf\xE9 MENU.TXT"));
    QVERIFY(platformfacts::makeRawFile(open + "/\xC3\x84RGER.TXT")); // valid UTF-8
    QVERIFY(platformfacts::makeRawFolder(open + "/Dossier \xC0\xFF"));

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, QStringLiteral("fdl"));
    convert::runSetCase(files, controls);

    QCOMPARE(titlesOf(controls.messages), QStringList());
    QCOMPARE(rawNamesIn(open),
             QList<QByteArray>({"caf\xE9 menu.txt", "dossier \xC0\xFF", "\xC3\xA4rger.txt"}));
    checkRefreshedOnce(controls);
}

// 127 times U+0250 is 254 bytes; upper case U+2C6F takes three bytes each, past the 255 that a
// name may have. That rename fails with a box of its own and the run goes on.
void TestSetCaseRunNative::nameThatGrowsPastTheLimit()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Windows counts a name's limit in UTF-16 code units, whose number a simple case "
              "mapping never changes: no name grows there");
    const QString longName(127, QChar(0x0250));
    QCOMPARE(longName.toUtf8().size(), 254);
    QVERIFY(writeFile(m_open + u'/' + longName, "long"));
    QVERIFY(writeFile(m_open + QStringLiteral("/Next.txt"), "next"));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("D") + longName.left(126)));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Next Dir")));

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, QStringLiteral("fdu"));
    convert::runSetCase(files, controls);

    const QString tooLong = title(runtime::errors::BadFileName);
    QCOMPARE(titlesOf(controls.messages), QStringList({tooLong, tooLong}));
    QCOMPARE(controls.messages.front().prompt, CannotPrompt);
    QStringList expected = {QStringLiteral("D") + longName.left(126), longName, "NEXT DIR",
                            "NEXT.TXT"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(namesIn(m_open), expected);
    checkRefreshedOnce(controls);
}

// exFAT names run to 255 UTF-16 units, up to 765 bytes: each is listed, converted and renamed
// whole, files and folders, and keeps its contents. Cut to 256 bytes, one ending inside a
// letter gave 52 and one ending between letters was passed over.
void TestSetCaseRunNative::namesOver256BytesOnExfat_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    const QString zhe(138, QChar(0x0416));      // Ж, 276 bytes
    const QString smallZhe(138, QChar(0x0436)); // ж
    const QString circled(250, QChar(0x24B6));  // Ⓐ, 750 bytes
    const QString smallCircled(250, QChar(0x24D0));
    QTest::newRow("lowered: files and folders")
        << "fdl"
        << QStringList{"F " + zhe + ".TXT", "FILE " + zhe + ".TXT", circled + ".TXT", "D " + zhe,
                       "DIR " + zhe}
        << QStringList{"f " + smallZhe + ".txt", "file " + smallZhe + ".txt", smallCircled + ".txt",
                       "d " + smallZhe, "dir " + smallZhe};
    QTest::newRow("raised: files and folders")
        << "fdu"
        << QStringList{"f " + smallZhe + ".txt", "file " + smallZhe + ".txt", smallCircled + ".txt",
                       "d " + smallZhe, "dir " + smallZhe}
        << QStringList{"F " + zhe + ".TXT", "FILE " + zhe + ".TXT", circled + ".TXT", "D " + zhe,
                       "DIR " + zhe};
}

void TestSetCaseRunNative::namesOver256BytesOnExfat()
{
    QFETCH(QString, options);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    const ExfatMount exfat;
    if (!exfat.isMounted())
        QSKIP(qPrintable(exfat.unavailableReason()));
    const QString open = exfat.mountPoint() + QStringLiteral("/Card");
    QVERIFY(QDir().mkpath(open));
    // The first three are files, the last two folders holding a file.
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (i < 3) {
            QVERIFY(writeFile(open + u'/' + before[i], before[i].toUtf8().left(8)));
        } else {
            QVERIFY(QDir(open).mkdir(before[i]));
            QVERIFY(writeFile(open + u'/' + before[i] + QStringLiteral("/In"), "in"));
        }
    }
    QVERIFY(QDir::setCurrent(m_base));

    runtime::NativeFileSystem files;
    HeadlessControls controls(open);
    setOptions(controls, options);
    convert::runSetCase(files, controls);
    QVERIFY(QDir::setCurrent(m_base));

    QCOMPARE(titlesOf(controls.messages), QStringList());
    QStringList expected = after;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(namesIn(open), expected);
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i < 3)
            QCOMPARE(readFile(open + u'/' + after[i]), before[i].toUtf8().left(8));
        else
            QCOMPARE(readFile(open + u'/' + after[i] + QStringLiteral("/In")), QByteArray("in"));
    }
    QCOMPARE(controls.folderList.subfolderCount(), qint16(2));
}

// Started in a folder only relative steps can reach: the list opens it, and both passes
// rename there, though no full path of its items fits a system call.
void TestSetCaseRunNative::folderDeeperThanAPath()
{
    if (!platformfacts::foldersDeeperThanAPathExist())
        QSKIP("Windows calls take a full path as deep as a folder can be: no folder is deeper "
              "than a path there");
    const DeepFolder deep(QFile::encodeName(m_open));
    QVERIFY(deep.isValid());
    QVERIFY(deep.makeFile("ReadMe.TXT", "r"));
    QVERIFY(deep.makeFolder("Photos"));
    QVERIFY(::chdir(QFile::encodeName(m_base).constData()) == 0);

    runtime::NativeFileSystem files;
    std::optional<HeadlessControls> controls;
    QVERIFY_THROWS_NO_EXCEPTION(controls.emplace(deep.path()));
    setOptions(*controls, QStringLiteral("fdu"));
    convert::runSetCase(files, *controls);

    QCOMPARE(titlesOf(controls->messages), QStringList());
    QCOMPARE(deep.listing(), (QByteArrayList{"d:PHOTOS", "f:README.TXT=r"}));
    QCOMPARE(runtime::encodeName(files.workingDirectory()), deep.pathBytes());
    QVERIFY(::chdir(QFile::encodeName(m_base).constData()) == 0);
}

// What one run opened of a deep folder is not kept for the next: a folder put at the same path
// in between, a link turned from one chain of folders to another here, is the one the next run
// renames in. Runs of the folder pass alone never set the working directory in between.
void TestSetCaseRunNative::deepFolderReplacedBetweenRuns()
{
    if (!platformfacts::foldersDeeperThanAPathExist())
        QSKIP("Windows calls take a full path as deep as a folder can be: no folder is deeper "
              "than a path there");
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("one")));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("two")));
    const QByteArray open = QFile::encodeName(m_open);
    const DeepFolder first(open + "/one");
    const DeepFolder second(open + "/two");
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(first.makeFolder("Photos") && second.makeFolder("Photos"));
    const QString link = m_open + QStringLiteral("/link");
    const QString deepPath =
        link +
        runtime::decodeName(first.pathBytes().mid(open.size() + qsizetype(sizeof "/one") - 1));
    QVERIFY(::chdir(QFile::encodeName(m_base).constData()) == 0);

    runtime::NativeFileSystem files;
    for (const char *chain : {"/one", "/two"}) {
        QFile::remove(link);
        if (!platformfacts::makeSymbolicLink(m_open + QLatin1String(chain), link)) {
            QVERIFY2(platformfacts::symbolicLinksMayBeRefused(), "the symbolic link was not made");
            QSKIP("symbolic links cannot be made here");
        }
        std::optional<HeadlessControls> controls;
        QVERIFY_THROWS_NO_EXCEPTION(controls.emplace(deepPath));
        setOptions(*controls, QStringLiteral("du"));
        convert::runSetCase(files, *controls);
        QCOMPARE(titlesOf(controls->messages), QStringList());
    }
    QCOMPARE(first.listing(), QByteArrayList{"d:PHOTOS"});
    QCOMPARE(second.listing(), QByteArrayList{"d:PHOTOS"});
}

// The open folder cannot become the working directory, so the files of the folder that is
// current instead must stay as they are.
void TestSetCaseRunNative::openFolderRemovedBeforeTheRun()
{
    const QString decoy = m_base + QStringLiteral("/Decoy");
    QVERIFY(QDir().mkpath(decoy));
    QVERIFY(writeFile(decoy + QStringLiteral("/Decoy.TXT"), "decoy"));
    QVERIFY(writeFile(m_open + QStringLiteral("/File.TXT"), "file"));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Sub")));
    QVERIFY(QDir::setCurrent(decoy));

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    QVERIFY(QDir(m_open).removeRecursively());
    setOptions(controls, QStringLiteral("fdl"));
    convert::runSetCase(files, controls);

    QCOMPARE(namesIn(decoy), QStringList{"Decoy.TXT"});
    QCOMPARE(QDir::currentPath(), decoy);
    // The working directory, the one listed subfolder's rename and the re-read of the list.
    QCOMPARE(controls.messages.size(), size_t(3));
    QCOMPARE(controls.messages.front().title, title(runtime::errors::PathNotFound));
    for (const RecordedMessage &message : controls.messages)
        QCOMPARE(message.prompt, CannotPrompt);
    checkRefreshedOnce(controls);
}

// Between the listing and the press, someone who may write in the folder above (a folder open
// to all users) puts something else at the open folder's path, or at a parent's. The run must
// act on the folder the list showed or on none: it renames nothing, neither in what is now at
// the path (here another user's home) nor anywhere else, and the lists show what is there now.
void TestSetCaseRunNative::openFolderSwappedBeforeTheRun_data()
{
    QTest::addColumn<QString>("swap");   // the shell commands, run in the shared folder
    QTest::addColumn<QString>("opened"); // the list's folder, relative to the shared folder
    QTest::addColumn<bool>("otherUser"); // the swap is made by another user
    QTest::addColumn<bool>("needsLinks");

    const QString toHome = QStringLiteral("mv photos photos.real && ln -s \"$HOME_DIR\" photos");
    const QString parentToHome =
        QStringLiteral("mv trips trips.real && ln -s \"$HOME_DIR/..\" trips");
    // "folder:NAME": done by the test itself, with no shell, so that it runs everywhere: NAME
    // moved aside and a folder of that name made, holding what the home holds.
    const QString byFolder = QStringLiteral("folder:photos");
    const QString parentByFolder = QStringLiteral("folder:trips");
    QTest::newRow("a link to a home in its place") << toHome << "photos" << false << true;
    QTest::newRow("a link to a home, by another user") << toHome << "photos" << true << true;
    QTest::newRow("a parent turned into a link above a home")
        << parentToHome << "trips/alice" << false << true;
    QTest::newRow("a parent turned into a link, by another user")
        << parentToHome << "trips/alice" << true << true;
    QTest::newRow("another folder with other items in its place")
        << byFolder << "photos" << false << false;
    QTest::newRow("a parent replaced by another folder")
        << parentByFolder << "trips/alice" << false << false;
}

void TestSetCaseRunNative::openFolderSwappedBeforeTheRun()
{
    QFETCH(QString, swap);
    QFETCH(QString, opened);
    QFETCH(bool, otherUser);
    QFETCH(bool, needsLinks);

    if (needsLinks && !platformfacts::makeSymbolicLink(m_base, m_base + QStringLiteral("/probe"))) {
        QVERIFY2(platformfacts::symbolicLinksMayBeRefused(), "the symbolic link was not made");
        QSKIP("symbolic links cannot be made here");
    }
    QFile::remove(m_base + QStringLiteral("/probe"));
    if (otherUser && (!platformfacts::isSuperUser() ||
                      QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()))
        QSKIP("no second user can be made here: that takes root and setpriv");
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    const bool byTheTest = swap.startsWith(QLatin1String("folder:"));
    if (!byTheTest && shell.isEmpty())
        QSKIP("the swap is made by a shell, and there is none here");

    // The home: its items have names in mixed case, as the run would change them.
    const QString home = m_base + QStringLiteral("/home/alice");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/Mail")));
    QVERIFY(writeFile(home + QStringLiteral("/CONFIG.INI"), "config"));
    QVERIFY(writeFile(home + QStringLiteral("/Notes.TXT"), "notes"));
    const QString shared = m_base + QStringLiteral("/shared");
    for (const char *folder : {"/photos/Trip", "/trips/alice/Trip"})
        QVERIFY(QDir().mkpath(shared + QLatin1String(folder)));
    for (const char *file : {"/photos/IMG_0001.JPG", "/trips/alice/IMG_0002.JPG"})
        QVERIFY(writeFile(shared + QLatin1String(file), "image"));
    // Open to all users, as /tmp is but without its sticky bit, so another may move its items.
    for (const QString &folder : {m_base, shared})
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QStringList homeBefore = namesIn(home);

    runtime::NativeFileSystem files;
    HeadlessControls controls(shared + u'/' + opened);
    setOptions(controls, QStringLiteral("fdl"));
    QVERIFY(QDir::setCurrent(m_base));

    if (byTheTest) {
        const QString moved = swap.mid(qsizetype(sizeof "folder:") - 1);
        QVERIFY(QDir(shared).rename(moved, moved + QStringLiteral(".real")));
        const QString now = shared + u'/' + opened;
        QVERIFY(QDir().mkpath(now + QStringLiteral("/Mail")));
        QVERIFY(writeFile(now + QStringLiteral("/CONFIG.INI"), "config"));
        QVERIFY(writeFile(now + QStringLiteral("/Notes.TXT"), "notes"));
    } else {
        QProcess swapper;
        swapper.setWorkingDirectory(shared);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME_DIR"), home);
        swapper.setProcessEnvironment(environment);
        if (otherUser)
            swapper.start(QStringLiteral("setpriv"),
                          {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                           QStringLiteral("--clear-groups"), shell, QStringLiteral("-c"), swap});
        else
            swapper.start(shell, {QStringLiteral("-c"), swap});
        QVERIFY(swapper.waitForFinished(30000));
        QVERIFY2(swapper.exitCode() == 0, swapper.readAllStandardError().constData());
    }

    convert::runSetCase(files, controls);

    QCOMPARE(namesIn(home), homeBefore);
    QCOMPARE(namesIn(home + QStringLiteral("/Mail")), QStringList());
    QVERIFY(QDir::currentPath() != home);
    // The folders made with a subfolder "Trip", wherever the swap moved them, keep their names.
    const auto movedOrNot = [&](const QString &moved, const QString &original) {
        return QFileInfo::exists(shared + moved) ? shared + moved : shared + original;
    };
    for (const QString &folder :
         {movedOrNot(QStringLiteral("/photos.real"), QStringLiteral("/photos")),
          movedOrNot(QStringLiteral("/trips.real/alice"), QStringLiteral("/trips/alice"))}) {
        const QStringList names = namesIn(folder);
        QVERIFY2(names.contains(QStringLiteral("Trip")), qPrintable(names.join(u',')));
    }
    // One box for the file pass's folder, one for the one listed subfolder; each says the path
    // no longer leads to the folder the list showed.
    QCOMPARE(titlesOf(controls.messages), QStringList(2, title(runtime::errors::PathNotFound)));
    for (const RecordedMessage &message : controls.messages)
        QCOMPARE(message.prompt, CannotPrompt);
    checkRefreshedOnce(controls);
    // What is at the path now is untouched, and the re-read list shows it.
    QCOMPARE(namesIn(shared + u'/' + opened), homeBefore);
    QCOMPARE(controls.folderList.subfolderCount(), qint16(1));
    QCOMPARE(QFileInfo(controls.folderList.entry(0)).fileName(), QStringLiteral("Mail"));
}

// Once the run has ended the program holds nothing of the folder it treated (the working
// directory aside, which a folder pass does not set): a memory card can be unmounted, and on
// Windows the folder renamed or removed, while the program stays open.
void TestSetCaseRunNative::folderLetGoAfterTheRun()
{
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Sub")));
    QVERIFY(QDir::setCurrent(m_base));
    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, QStringLiteral("dl"));
    convert::runSetCase(files, controls);
    QCOMPARE(titlesOf(controls.messages), QStringList());
    QCOMPARE(namesIn(m_open), QStringList{"sub"});

    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    if (descriptors.exists()) {
        for (const QFileInfo &descriptor :
             descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY2(descriptor.symLinkTarget() != m_open, qPrintable(descriptor.fileName()));
    }
    QVERIFY(QDir(m_base).rename(QStringLiteral("Open Folder"), QStringLiteral("Moved")));
    QVERIFY(QDir(m_base).rename(QStringLiteral("Moved"), QStringLiteral("Open Folder")));
}

void TestSetCaseRunNative::readOnlyFolder()
{
    if (platformfacts::permissionsDoNotApply())
        QSKIP("permissions stop no rename here: root may rename in a read-only folder, and on "
              "Windows a folder's read-only attribute does not protect its entries");

    QVERIFY(writeFile(m_open + QStringLiteral("/ReadMe.TXT"), "one"));
    QVERIFY(writeFile(m_open + QStringLiteral("/Two.TXT"), "two"));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Sub")));
    QCOMPARE(::chmod(QFile::encodeName(m_open).constData(), 0555), 0);

    runtime::NativeFileSystem files;
    HeadlessControls controls(m_open);
    setOptions(controls, QStringLiteral("fdl"));
    convert::runSetCase(files, controls);

    const QString denied = title(runtime::errors::PermissionDenied);
    QCOMPARE(titlesOf(controls.messages), QStringList({denied, denied, denied}));
    QCOMPARE(namesIn(m_open), QStringList({"ReadMe.TXT", "Sub", "Two.TXT"}));
    checkRefreshedOnce(controls);
}

void TestSetCaseRunNative::cameraCardOnExfat_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("all capitals lowered")
        << "fdl" << QStringList{"AUTORUN.INF", "DCIM", "IMG_0029.JPG", "IMG_0030.JPG", "MISC"}
        << QStringList{"autorun.inf", "dcim", "img_0029.jpg", "img_0030.jpg", "misc"};
    QTest::newRow("all lower case raised")
        << "fdu" << QStringList{"autorun.inf", "dcim", "img_0029.jpg", "img_0030.jpg", "misc"}
        << QStringList{"AUTORUN.INF", "DCIM", "IMG_0029.JPG", "IMG_0030.JPG", "MISC"};
    QTest::newRow("folders only, all capitals lowered")
        << "dl" << QStringList{"AUTORUN.INF", "DCIM", "IMG_0029.JPG", "IMG_0030.JPG", "MISC"}
        << QStringList{"AUTORUN.INF", "IMG_0029.JPG", "IMG_0030.JPG", "dcim", "misc"};
}

// A camera card, whose names are all in one case, renamed completely with no box: the first
// rename of each pass used to find its new name taken by the look-up the case probe had made.
// Names with a dot are files, the others folders holding a file named after them.
void TestSetCaseRunNative::cameraCardOnExfat()
{
    QFETCH(QString, options);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    if (!m_exfat->isMounted())
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QTemporaryDir card(m_exfat->mountPoint() + QStringLiteral("/card-XXXXXX"));
    QVERIFY(card.isValid());
    const QString open = card.path();
    for (const QString &name : before) {
        if (name.contains(u'.')) {
            QVERIFY(writeFile(open + u'/' + name, name.toUtf8()));
        } else {
            QVERIFY(QDir(open).mkdir(name));
            QVERIFY(writeFile(open + u'/' + name + QStringLiteral("/Inner"), name.toUtf8()));
        }
    }
    QVERIFY(QDir::setCurrent(m_base));

    runtime::NativeFileSystem files;
    HeadlessControls controls(open);
    setOptions(controls, options);
    convert::runSetCase(files, controls);

    QCOMPARE(titlesOf(controls.messages), QStringList());
    QCOMPARE(namesIn(open), after);
    for (const QString &name : after) {
        const QString original = before.filter(name, Qt::CaseInsensitive).first();
        const QString file = name.contains(u'.') ? name : name + QStringLiteral("/Inner");
        QCOMPARE(readFile(open + u'/' + file), original.toUtf8());
    }
    checkRefreshedOnce(controls);
    QVERIFY(QDir::setCurrent(m_base));
}

void TestSetCaseRunNative::leftoverOfAKilledRun_data()
{
    QTest::addColumn<bool>("onExfat");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("titles");

    // <gone> stands for the number of a process that has ended.
    const QString file = QStringLiteral("namesmith-renaming-<gone>-0-IMG_0029.JPG");
    const QString folder = QStringLiteral("namesmith-renaming-<gone>-1-DCIM");
    for (const bool onExfat : {false, true}) {
        const char *place = onExfat ? "exfat" : "local";
        QTest::addRow("%s: lowered, file and folder get their old names first", place)
            << onExfat << "fdl" << QStringList{file, folder, "IMG_0030.JPG"}
            << QStringList{"dcim", "img_0029.jpg", "img_0030.jpg"} << QStringList();
        QTest::addRow("%s: raised, file and folder get their old names first", place)
            << onExfat << "fdu" << QStringList{file, folder, "img_0030.jpg"}
            << QStringList{"DCIM", "IMG_0029.JPG", "IMG_0030.JPG"} << QStringList();
        const QString lowerFile = QStringLiteral("namesmith-renaming-<gone>-0-img_0029.jpg");
        QTest::addRow("%s: old name taken: one box, the temporary name stays", place)
            << onExfat << "fl" << QStringList{lowerFile, "img_0029.jpg"}
            << QStringList{"img_0029.jpg", lowerFile} << QStringList{title(58)};
    }
}

// The next run after a kill between the two steps of a rename: the item is never converted
// under its temporary name, which would bury its old name; it gets that name back and is then
// converted like the others. Names with a dot are files holding their old name, the others
// folders holding a file.
void TestSetCaseRunNative::leftoverOfAKilledRun()
{
    QFETCH(bool, onExfat);
    QFETCH(QString, options);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, titles);
    if (onExfat && !m_exfat->isMounted())
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QTemporaryDir place((onExfat ? m_exfat->mountPoint() : m_base) +
                        QStringLiteral("/leftover-XXXXXX"));
    QVERIFY(place.isValid());
    const QString open = place.path();

    const qint64 ended = platformfacts::idOfAnEndedProcess();
    QVERIFY(ended > 0);
    const QString gone = QString::number(ended);
    for (QStringList *names : {&before, &after}) {
        for (QString &name : *names)
            name.replace(QLatin1String("<gone>"), gone);
    }
    std::sort(after.begin(), after.end());
    const auto oldNameIn = [](const QString &name) {
        return name.startsWith(QLatin1String("namesmith-renaming-")) ? name.section(u'-', 4) : name;
    };
    for (const QString &name : before) {
        if (name.contains(u'.')) {
            QVERIFY(writeFile(open + u'/' + name, oldNameIn(name).toUtf8()));
        } else {
            QVERIFY(QDir(open).mkdir(name));
            QVERIFY(writeFile(open + u'/' + name + QStringLiteral("/Inner"), "inner"));
        }
    }
    QVERIFY(QDir::setCurrent(m_base));

    runtime::NativeFileSystem files;
    HeadlessControls controls(open);
    setOptions(controls, options);
    convert::runSetCase(files, controls);

    QCOMPARE(titlesOf(controls.messages), titles);
    QCOMPARE(namesIn(open), after);
    for (const QString &name : after) {
        if (name.contains(u'.'))
            QCOMPARE(readFile(open + u'/' + name).toLower(), oldNameIn(name).toLower().toUtf8());
        else
            QCOMPARE(namesIn(open + u'/' + name), QStringList{"Inner"});
    }
    checkRefreshedOnce(controls);
    QVERIFY(QDir::setCurrent(m_base));
}

QTEST_GUILESS_MAIN(TestSetCaseRunNative)
#include "tst_setcaserunnative.moc"
