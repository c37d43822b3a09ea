// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Set Case run driven through fakes that record every call in order, so each test sees
// which operation came after which, and that can make any chosen call fail.

#include "convert/errorreport.h"
#include "convert/setcaserun.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/fakecalllog.h"
#include "support/fakecontrols.h"
#include "support/fakefilesystem.h"

#include <QTest>

#include <limits>
#include <stdexcept>

namespace {

// In the tables below this prompt goes with error 58 from a rename; the other failing numbers
// listed there expect CannotPrompt.
const QString IgnorePrompt = convert::ignoredErrorPrompt();
const QString CannotPrompt = convert::unresolvedErrorPrompt();

// The open folder /data holds two files and two subfolders; /other holds a file that no run
// over /data may touch.
struct World
{
    // Members are initialised in declaration order, so the log must stay first: both fakes take a
    // reference to it in their initialisers. Sharing one log is what lets a test compare the
    // position of a file operation with that of a control being read.
    FakeCallLog log;
    FakeFileSystem files{log};
    FakeControls controls{log};

    // The run starts with /other as working directory, not the open folder. A file pass that
    // failed to change directory would therefore reach Keep.TXT, which several tests check is
    // still there.
    World()
    {
        files.addFolder(QStringLiteral("/data"));
        files.addFile(QStringLiteral("/data/ReadMe.TXT"));
        files.addFile(QStringLiteral("/data/Zeta.md"));
        files.addFolder(QStringLiteral("/data/Alpha"));
        files.addFolder(QStringLiteral("/data/Beta"));
        files.addFolder(QStringLiteral("/other"));
        files.addFile(QStringLiteral("/other/Keep.TXT"));
        files.setInitialWorkingDirectory(QStringLiteral("/other"));
        openFolder(QStringLiteral("/data"));
    }

    // The entries are taken at the moment of the call. A test that adds subfolders afterwards has
    // to call this again, or the list the run walks will not contain them. The working directory
    // is left alone.
    void openFolder(const QString &path)
    {
        controls.path = path;
        controls.entries = files.subfoldersOf(path);
    }

    // f/d/c: "Files", "Folders", "Auto Close" checked; F/D/C: grayed; l/u: "Lower Case",
    // "Upper Case" selected. A letter that is missing is unchecked or clear.
    void setOptions(const QString &options)
    {
        // The letters must be matched with regard to case, since case tells checked from grayed.
        // "fdlC" gives files 1, folders 1 and autoClose 2; a letter that is missing gives 0. If
        // both forms were passed, the checked one would win.
        const auto state = [&](char checked, char grayed) -> qint16 {
            if (options.contains(QLatin1Char(checked)))
                return 1;
            return options.contains(QLatin1Char(grayed)) ? 2 : 0;
        };
        controls.files = state('f', 'F');
        controls.folders = state('d', 'D');
        controls.autoClose = state('c', 'C');
        // The two case options are set independently, so a test can select both ("fdlu") or
        // neither ("fd").
        controls.lower = options.contains(u'l');
        controls.upper = options.contains(u'u');
    }

    // Nothing is caught here: an exception that leaves the run reaches the test, which the last
    // two tests depend on.
    void run() { convert::runSetCase(files, controls); }

    QStringList titles() const { return titlesOf(controls.messages); }

    // Matches a whole recorded entry, so a call with arguments has to be spelled with them, as in
    // "isOwnExecutable(Namesmith)". The result is -1 if there is no such entry, so check it before
    // using it as a position.
    qsizetype indexOf(const QString &call) const { return log.calls().indexOf(call); }
};

// Builds the text under which the log records a message box; the 0 in the middle is the buttons
// value. Passing both strings to one arg() call replaces the two markers in a single pass, so a
// percent sign in the prompt could not be taken for a marker.
QString message(const QString &prompt, const QString &title)
{
    return QStringLiteral("showMessage(%1, 0, %2)").arg(prompt, title);
}

// The renames of the standard folder's two files and two subfolders, by case.
const QStringList lowerFiles = {QStringLiteral("ReadMe.TXT -> readme.txt"),
                                QStringLiteral("Zeta.md -> zeta.md")};
const QStringList upperFiles = {QStringLiteral("ReadMe.TXT -> README.TXT"),
                                QStringLiteral("Zeta.md -> ZETA.MD")};
// Folder renames carry full paths because the folder pass does not change the working directory.
// The file renames above are bare names, which are right only once the open folder has become the
// working directory.
const QStringList lowerFolders = {QStringLiteral("/data/Alpha -> /data/alpha"),
                                  QStringLiteral("/data/Beta -> /data/beta")};
const QStringList upperFolders = {QStringLiteral("/data/Alpha -> /data/ALPHA"),
                                  QStringLiteral("/data/Beta -> /data/BETA")};

} // namespace

// Qt Test calls the private slots one by one, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. Tests that run the conversion build fresh
// fakes each time, so no log, armed failure or renamed file carries over from one row to the next.
class TestSetCaseRun : public QObject
{
    Q_OBJECT

private slots:
    void errorPromptsKeepTheirWording();
    void mainPaths_data();
    void mainPaths();
    void callSequenceOfOneItemEach();
    void ownExecutableNameIsSkippedForFilesOnly_data();
    void ownExecutableNameIsSkippedForFilesOnly();
    void runningExecutableIsSkipped();
    void workingFolderSubfolder_data();
    void workingFolderSubfolder();
    void onlyTheSubfolderNameChangesCase_data();
    void onlyTheSubfolderNameChangesCase();

    // The slots from here on cover failing calls and the limits of the subfolder count.
    void failedStepContinues_data();
    void failedStepContinues();
    void failingEnumerationEndsTheFilePass_data();
    void failingEnumerationEndsTheFilePass();
    void subfolderCountOverflowEndsTheFolderPass();
    void largestSubfolderCountIsVisitedWithoutOverflow();
    void refusedFolderRenamesEachGetABoxBeforeAutoClose();
    void errorWhileReportingLeavesTheRun();
    void onlyRuntimeErrorsAreTrapped();
};

// The suites take the prompts from the program; this is where their wording is held, odd
// grammar included.
void TestSetCaseRun::errorPromptsKeepTheirWording()
{
    QCOMPARE(IgnorePrompt, QStringLiteral("Namesmith will ignore the error."));
    QCOMPARE(CannotPrompt,
             QStringLiteral("An case conversion error occurred which Namesmith cannot resolve."));
}

void TestSetCaseRun::mainPaths_data()
{
    // The values streamed into a row must follow the order of these columns, and each QFETCH must
    // use the same name and type. Here workingDirectory is the one expected after the run.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("renames");
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<bool>("mainWindowClosed");

    // The file pass makes the open folder the working directory and nothing puts the old one back.
    // The column thus shows whether the file pass ran: "open" if it did, "before" if it did not.
    const QString before = QStringLiteral("/other");
    const QString open = QStringLiteral("/data");

    QTest::newRow("files only, lower") << "fl" << lowerFiles << open << false;
    QTest::newRow("files only, upper") << "fu" << upperFiles << open << false;
    QTest::newRow("folders only, lower") << "dl" << lowerFolders << before << false;
    QTest::newRow("folders only, upper") << "du" << upperFolders << before << false;
    QTest::newRow("both, lower, files first")
        << "fdl" << lowerFiles + lowerFolders << open << false;
    QTest::newRow("both, upper") << "fdu" << upperFiles + upperFolders << open << false;
    QTest::newRow("neither pass") << "l" << QStringList() << before << false;
    // Auto Close does not depend on a pass having run.
    QTest::newRow("neither pass, auto close still closes")
        << "lc" << QStringList() << before << true;
    // The changed working directory is the sign that the file pass ran here, since there are no
    // renames to show it.
    QTest::newRow("no case selected visits and renames nothing")
        << "fd" << QStringList() << open << false;
    QTest::newRow("lower wins over upper") << "fdlu" << lowerFiles + lowerFolders << open << false;
    // Grayed is state 2, and a pass runs only on state 1. The untouched working directory shows
    // that the file pass was not even started.
    QTest::newRow("grayed files and folders count as not set")
        << "FDl" << QStringList() << before << false;
    QTest::newRow("auto close after both passes")
        << "fduc" << upperFiles + upperFolders << open << true;
    QTest::newRow("grayed auto close does not close")
        << "fdlC" << lowerFiles + lowerFolders << open << false;
}

// Runs each combination of options with no failure armed, then checks both the outcome and the
// order of the calls that led to it.
void TestSetCaseRun::mainPaths()
{
    QFETCH(QString, options);
    QFETCH(QStringList, renames);
    QFETCH(QString, workingDirectory);
    QFETCH(bool, mainWindowClosed);

    World world;
    world.setOptions(options);
    world.run();

    // The lists are compared in order, so the rows with both passes also prove that files are
    // renamed before folders.
    QCOMPARE(world.files.renames(), renames);
    QCOMPARE(world.files.presentWorkingDirectory(), workingDirectory);
    QVERIFY(world.files.exists(QStringLiteral("/other/Keep.TXT")));
    QCOMPARE(world.controls.messages.size(), size_t(0));
    QCOMPARE(world.controls.mainWindowClosed, mainWindowClosed);

    // Each list is re-read once, after both passes, and closing comes last.
    QCOMPARE(world.controls.folderListRefreshes, 1);
    QCOMPARE(world.controls.fileListRefreshes, 1);
    const qsizetype folderList = world.indexOf(QStringLiteral("refreshFolderList"));
    // Both checks are needed. In the "fd" row there is no rename to compare with, so the last
    // folderListEntry marks the end of the folder pass; in the "fl" row there are renames but no
    // folder entries.
    QVERIFY(folderList > world.log.lastIndexOf(QStringLiteral("renameItem")));
    QVERIFY(folderList > world.log.lastIndexOf(QStringLiteral("folderListEntry")));
    // Fixed offsets from the folder list refresh prove that nothing comes between these three
    // steps.
    QCOMPARE(world.log.calls().at(folderList + 1), QStringLiteral("refreshFileList"));
    QCOMPARE(world.log.calls().at(folderList + 2), QStringLiteral("autoCloseCheckState"));
    // Then only the folder held for the run is let go.
    QCOMPARE(world.log.calls().last(), QStringLiteral("endRun"));
    // The entry just before endRun. With Auto Close checked it is the closing of the window;
    // otherwise it is the Auto Close test itself, as in the "fdlC" row, where the grayed state is
    // read and nothing follows from it.
    const QString lastStep = world.log.calls().at(world.log.calls().size() - 2);
    if (mainWindowClosed)
        QCOMPARE(lastStep, QStringLiteral("closeMainWindow"));
    else
        QCOMPARE(lastStep, QStringLiteral("autoCloseCheckState"));

    // Every item is visited, whether or not it is renamed.
    const auto visits = [](qint16 pass) { return pass == 1 ? 2 : 0; };
    // These two calls serve as visit counters: one isOwnExecutable per file and one
    // workingDirectory per subfolder, with two of each in the standard folder. Counting renames
    // would not do, as the "fd" row visits the items without renaming them.
    QCOMPARE(world.log.callsOf(QStringLiteral("isOwnExecutable")).size(),
             visits(world.controls.files));
    QCOMPARE(world.log.callsOf(QStringLiteral("workingDirectory")).size(),
             visits(world.controls.folders));
    // Upper case is read only where lower case is not selected.
    if (world.controls.lower)
        QVERIFY(world.log.callsOf(QStringLiteral("upperCaseSelected")).isEmpty());
}

// Every input is read at the moment its step needs it, the case choice once per item.
void TestSetCaseRun::callSequenceOfOneItemEach()
{
    // World is not used here: with one file and one subfolder the complete log stays short enough
    // to be written out and compared as a whole.
    FakeCallLog log;
    FakeFileSystem files(log);
    FakeControls controls(log);
    files.addFolder(QStringLiteral("/d"));
    files.addFile(QStringLiteral("/d/a.txt"));
    files.addFolder(QStringLiteral("/d/Sub"));
    controls.path = QStringLiteral("/d");
    controls.entries = {QStringLiteral("/d/Sub")};
    controls.files = 1;
    controls.folders = 1;
    controls.autoClose = 1;
    controls.upper = true;
    controls.identity = {7, 42};

    convert::runSetCase(files, controls);

    // The folder the list read is handed over before the first step, so the run acts on it.
    QCOMPARE(files.runFolder().path, QStringLiteral("/d"));
    // The identity set on the controls must arrive together with the path.
    QVERIFY(files.runFolder().identity == controls.identity);
    // Some orders here are easy to break. The Folders box is read only after the file pass has
    // ended. Upper case is asked for after lower case has answered no. The entry is read twice,
    // first to compare it with the working folder and again to rename it, so a failure of the
    // first read still leaves the rename possible.
    const QStringList expected = {
        "listedFolder",
        "beginRun(/d)",
        "filesCheckState",
        "folderListPath",
        "setWorkingDirectory(/d)",
        "findFirstEntry(*.*, 0)",
        "isOwnExecutable(a.txt)",
        "lowerCaseSelected",
        "upperCaseSelected",
        "renameItem(a.txt, A.TXT)",
        "findNextEntry",
        "foldersCheckState",
        "folderListCount",
        "workingDirectory",
        "folderListEntry(0)",
        "isWorkingDirectory(/d/Sub)",
        "lowerCaseSelected",
        "upperCaseSelected",
        "folderListEntry(0)",
        "renameItem(/d/Sub, /d/SUB)",
        "refreshFolderList",
        "refreshFileList",
        "autoCloseCheckState",
        "closeMainWindow",
        "endRun",
    };
    QCOMPARE(log.calls(), expected);
}

void TestSetCaseRun::ownExecutableNameIsSkippedForFilesOnly_data()
{
    // Each row picks the case that would change the name, such as lower case for RENFOLD.EXE and
    // upper case for renfold.exe. With a name already in the chosen case, a missing rename would
    // prove nothing.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caseOption"); // "l" or "u"
    QTest::addColumn<bool>("fileKept");

    QTest::newRow("RenFold.EXE, lower") << "RenFold.EXE"
                                        << "l" << true;
    QTest::newRow("RENFOLD.EXE, lower") << "RENFOLD.EXE"
                                        << "l" << true;
    QTest::newRow("renfold.exe, upper") << "renfold.exe"
                                        << "u" << true;
    QTest::newRow("rEnFoLd.ExE, upper") << "rEnFoLd.ExE"
                                        << "u" << true;
    // The whole name has to match, not just its beginning, so a longer name is renamed like any
    // other file.
    QTest::newRow("renfold.exe.bak is another name") << "RenFold.exe.bak"
                                                     << "l" << false;
    QTest::newRow("renfold is another name") << "RenFold"
                                             << "u" << false;
}

// The file of that name keeps its name; a subfolder of the same name does not.
void TestSetCaseRun::ownExecutableNameIsSkippedForFilesOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, caseOption);
    QFETCH(bool, fileKept);

    const auto convert = [&](const QString &text) {
        return caseOption == u"l" ? text.toLower() : text.toUpper();
    };

    // The two passes get a world each, because a file and a folder of the same name cannot both
    // stand in /data, and because the log checks concern the file pass alone.
    World filePass;
    filePass.files.addFile(QStringLiteral("/data/") + name);
    filePass.setOptions(u'f' + caseOption);
    filePass.run();
    QCOMPARE(filePass.files.renames().contains(name + QStringLiteral(" -> ") + convert(name)),
             !fileKept);
    // The skip affects one name and does not end the pass: another file in the same folder is
    // still converted.
    QVERIFY(filePass.files.renames().contains(QStringLiteral("Zeta.md -> ") + convert("Zeta.md")));
    // A kept name is turned away by its spelling before the file system is asked about it. Any
    // other name goes on to isOwnExecutable.
    QCOMPARE(filePass.log.calls().contains(QStringLiteral("isOwnExecutable(") + name + u')'),
             !fileKept);
    QVERIFY(filePass.controls.messages.empty());

    World folderPass;
    const QString folder = QStringLiteral("/data/") + name;
    folderPass.files.addFolder(folder);
    // The constructor listed the subfolders before this one was added, so the list is filled
    // again.
    folderPass.openFolder(QStringLiteral("/data"));
    folderPass.setOptions(u'd' + caseOption);
    folderPass.run();
    // No fileKept here: the folder is renamed in every row, even under the names that protect a
    // file.
    QVERIFY(
        folderPass.files.renames().contains(folder + QStringLiteral(" -> /data/") + convert(name)));
    QVERIFY(folderPass.controls.messages.empty());
}

// A file can also be kept because the file system reports it as the running executable, whatever
// it is called. "Namesmith" is not the name that the preceding test finds skipped by spelling.
void TestSetCaseRun::runningExecutableIsSkipped()
{
    World world;
    world.files.addFile(QStringLiteral("/data/Namesmith"));
    world.files.setOwnExecutables({QStringLiteral("Namesmith")});
    world.setOptions(QStringLiteral("fu"));

    world.run();

    QCOMPARE(world.files.renames(), QStringList({QStringLiteral("ReadMe.TXT -> README.TXT"),
                                                 QStringLiteral("Zeta.md -> ZETA.MD")}));
    QVERIFY(world.files.exists(QStringLiteral("/data/Namesmith")));
    const qsizetype asked = world.indexOf(QStringLiteral("isOwnExecutable(Namesmith)"));
    // Without this check a missing call would give -1, and the next line would then look at entry
    // 0 instead of reporting the real cause.
    QVERIFY(asked >= 0);
    // Going straight to findNextEntry means that the case options were not read and no rename was
    // tried for this file.
    QCOMPARE(world.log.calls().at(asked + 1), QStringLiteral("findNextEntry"));
}

void TestSetCaseRun::workingFolderSubfolder_data()
{
    // Unlike in mainPaths, workingDirectory is the one the run starts with.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<QString>("openedThrough"); // a link to /data the list is opened by, or ""
    QTest::addColumn<QStringList>("renames");

    QTest::newRow("no file pass: the working folder keeps its name")
        << "dl"
        << "/data/Alpha" << QString() << QStringList{QStringLiteral("/data/Beta -> /data/beta")};
    // The row differs from /data/Alpha in the case of both parts and still has to protect that
    // folder.
    QTest::newRow("compared as lower-cased paths")
        << "du"
        << "/DATA/alpha" << QString() << QStringList{QStringLiteral("/data/Beta -> /data/BETA")};
    QTest::newRow("a folder below a subfolder is not that subfolder")
        << "dl"
        << "/data/Alpha/Inner" << QString()
        << QStringList{QStringLiteral("/data/Alpha -> /data/alpha"),
                       QStringLiteral("/data/Beta -> /data/beta")};
    // Alpha starts as the working folder, but the file pass moves the run to /data first. By the
    // time the folder pass compares, Alpha is an ordinary subfolder and is renamed.
    QTest::newRow("after a file pass the open folder is the working folder")
        << "fdl"
        << "/data/Alpha" << QString()
        << QStringList{QStringLiteral("ReadMe.TXT -> readme.txt"),
                       QStringLiteral("Zeta.md -> zeta.md"),
                       QStringLiteral("/data/Alpha -> /data/alpha"),
                       QStringLiteral("/data/Beta -> /data/beta")};
    // As text, /lnk/Alpha and /data/Alpha differ, so this row passes only if the run recognises
    // one folder under two paths. Beta is renamed by the path the list shows, not by the link's
    // target.
    QTest::newRow("list opened through a link: the working folder keeps its name")
        << "dl"
        << "/data/Alpha"
        << "/lnk" << QStringList{QStringLiteral("/lnk/Beta -> /lnk/beta")};
    QTest::newRow("through a link, upper case: the working folder keeps its name")
        << "du"
        << "/data/Alpha"
        << "/lnk" << QStringList{QStringLiteral("/lnk/Beta -> /lnk/BETA")};
    QTest::newRow("through a link, a folder below a subfolder is not that subfolder")
        << "dl"
        << "/data/Alpha/Inner"
        << "/lnk"
        << QStringList{QStringLiteral("/lnk/Alpha -> /lnk/alpha"),
                       QStringLiteral("/lnk/Beta -> /lnk/beta")};
}

void TestSetCaseRun::workingFolderSubfolder()
{
    QFETCH(QString, options);
    QFETCH(QString, workingDirectory);
    QFETCH(QString, openedThrough);
    QFETCH(QStringList, renames);

    World world;
    world.files.setInitialWorkingDirectory(workingDirectory);
    // An empty column leaves the list as World opened it.
    if (!openedThrough.isEmpty()) {
        world.files.addLink(openedThrough, QStringLiteral("/data"));
        world.controls.path = openedThrough;
        // The entries are written out because they must carry the path of the link, as a list
        // opened through it would show them.
        world.controls.entries = {openedThrough + QStringLiteral("/Alpha"),
                                  openedThrough + QStringLiteral("/Beta")};
    }
    world.setOptions(options);
    world.run();

    QCOMPARE(world.files.renames(), renames);
    // The working directory is read anew for every entry.
    QCOMPARE(world.log.callsOf(QStringLiteral("workingDirectory")).size(), 2);
}

void TestSetCaseRun::onlyTheSubfolderNameChangesCase_data()
{
    // The column rename holds the single rename expected, parent path included, so a parent
    // changed along with the name is caught.
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("rename");

    // The parents contain letters that the chosen case would alter. Converting the full path here
    // would give /TMP/DATA/SUB, which is not in the folder that was opened.
    QTest::newRow("upper") << "/tmp/Data"
                           << "du"
                           << "/tmp/Data/Sub -> /tmp/Data/SUB";
    QTest::newRow("lower") << "/Tmp/DATA"
                           << "dl"
                           << "/Tmp/DATA/Sub -> /Tmp/DATA/sub";
    // Upper-casing ß gives SS, so a converted parent would also be one character longer. A
    // position found in the converted path would no longer fit the original one.
    QTest::newRow("non-ASCII parent") << "/Äpfel/Straße"
                                      << "du"
                                      << "/Äpfel/Straße/Sub -> /Äpfel/Straße/SUB";
}

// Off Windows a parent part in another case names another folder, or none.
void TestSetCaseRun::onlyTheSubfolderNameChangesCase()
{
    QFETCH(QString, open);
    QFETCH(QString, options);
    QFETCH(QString, rename);

    FakeCallLog log;
    FakeFileSystem files(log);
    FakeControls controls(log);
    QString folder;
    // Adds each level in turn, for example /tmp and then /tmp/Data, so that the parents exist
    // before the folder that is opened.
    for (const QString &part : open.split(u'/', Qt::SkipEmptyParts)) {
        folder += u'/' + part;
        files.addFolder(folder);
    }
    files.addFolder(open + QStringLiteral("/Sub"));
    controls.path = open;
    controls.entries = files.subfoldersOf(open);
    controls.folders = 1;
    controls.lower = options.contains(u'l');
    controls.upper = options.contains(u'u');

    convert::runSetCase(files, controls);

    QCOMPARE(files.renames(), QStringList{rename});
    QCOMPARE(controls.messages.size(), size_t(0));
    QVERIFY(files.exists(open));
}

void TestSetCaseRun::failedStepContinues_data()
{
    // A row arms one failure, given by operation, occurrence and number. It then states the call
    // that must follow the box, the first box's title and prompt, the number of boxes in the whole
    // run, and the renames that still succeed.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("nextCall");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QStringList>("renames");

    // With /other as working directory neither subfolder is the working folder, so the folder pass
    // skips nothing. The rows that need the skip name /data/Alpha instead.
    const QString other = QStringLiteral("/other");
    const QStringList lowerAll = lowerFiles + lowerFolders;

    // The pattern for failing tests: the run goes on with the step that the condition guards, as
    // though it had been met. Files is not checked in "dl", yet the file pass runs and the files
    // are renamed as well.
    QTest::newRow("1 Files test: the file pass runs as though checked")
        << "dl" << other << "filesCheckState" << 1 << 13 << "folderListPath"
        << "Error 13" << CannotPrompt << 1 << lowerAll;
    QTest::newRow("2 folder list path: the file pass is skipped")
        << "fdl" << other << "folderListPath" << 1 << 380 << "foldersCheckState"
        << "Error 380" << CannotPrompt << 1 << lowerFolders;
    // Going on with the pass would rename whatever is in /other, so here the failure has to skip
    // the whole file pass.
    QTest::newRow("2 working directory: the current folder's files stay")
        << "fdl" << other << "setWorkingDirectory" << 1 << 76 << "foldersCheckState"
        << "Error 76" << CannotPrompt << 1 << lowerFolders;
    QTest::newRow("3 first name: the file pass ends")
        << "fdl" << other << "findFirstEntry" << 1 << 52 << "foldersCheckState"
        << "Error 52" << CannotPrompt << 1 << lowerFolders;
    // The guarded step here is the handling of a file that is not the executable, so a failed test
    // leads to the rename and not to the skip.
    QTest::newRow("5 own-executable test: handled like any other file")
        << "fdl" << other << "isOwnExecutable" << 1 << 5 << "lowerCaseSelected"
        << "Error 5" << CannotPrompt << 1 << lowerAll;
    // The failure touches one item only. ReadMe.TXT is lower-cased because its test failed; for
    // Zeta.md the option is read again, answers no, and upper case applies.
    QTest::newRow("6 lower test: the lower-case rename is attempted")
        << "fdu" << other << "lowerCaseSelected" << 1 << 380 << "renameItem(ReadMe.TXT, readme.txt)"
        << "Error 380" << CannotPrompt << 1
        << QStringList{QStringLiteral("ReadMe.TXT -> readme.txt"),
                       QStringLiteral("Zeta.md -> ZETA.MD")} +
               upperFolders;
    // Error 58 changes the prompt, not the flow: the file keeps its name and the pass moves on.
    QTest::newRow("7 lower-case rename taken: the next name")
        << "fdl" << other << "renameItem" << 1 << 58 << "findNextEntry"
        << "Error 58" << IgnorePrompt << 1
        << QStringList{QStringLiteral("Zeta.md -> zeta.md")} + lowerFolders;
    // No case is selected, so README.TXT results from the failure alone. The later items read the
    // option successfully and stay as they are.
    QTest::newRow("8 upper test: the upper-case rename is attempted")
        << "fd" << other << "upperCaseSelected" << 1 << 380 << "renameItem(ReadMe.TXT, README.TXT)"
        << "Error 380" << CannotPrompt << 1
        << QStringList{QStringLiteral("ReadMe.TXT -> README.TXT")};
    QTest::newRow("9 upper-case rename refused: the next name")
        << "fdu" << other << "renameItem" << 1 << 75 << "findNextEntry"
        << "Error 75" << CannotPrompt << 1
        << QStringList{QStringLiteral("Zeta.md -> ZETA.MD")} + upperFolders;
    // The repeated rename of the name already renamed fails too, with a box of its own.
    QTest::newRow("10 next name: the same name is handled again")
        << "fdl" << other << "findNextEntry" << 1 << 71 << "isOwnExecutable(ReadMe.TXT)"
        << "Error 71" << CannotPrompt << 2 << lowerAll;
    QTest::newRow("11 Folders test: the folder pass runs as though checked")
        << "fl" << other << "foldersCheckState" << 1 << 13 << "folderListCount"
        << "Error 13" << CannotPrompt << 1 << lowerAll;
    QTest::newRow("12 subfolder count: the folder pass ends")
        << "fdl" << other << "folderListCount" << 1 << 5 << "refreshFolderList"
        << "Error 5" << CannotPrompt << 1 << lowerFiles;
    // Alpha is the working folder and would normally be skipped. Since the read fails for the
    // first entry, the comparison is passed over and Alpha is renamed too.
    QTest::newRow("13 working directory: the working folder is handled too")
        << "dl"
        << "/data/Alpha"
        << "workingDirectory" << 1 << 5 << "lowerCaseSelected"
        << "Error 5" << CannotPrompt << 1 << lowerFolders;
    // The first occurrence is the read for the comparison. The second read, made for the rename,
    // succeeds, so Alpha can still be renamed.
    QTest::newRow("13 entry: handled like any other subfolder")
        << "dl"
        << "/data/Alpha"
        << "folderListEntry" << 1 << 381 << "lowerCaseSelected"
        << "Error 381" << CannotPrompt << 1 << lowerFolders;
    // The call after the box is the second read of the entry, which comes before its renameItem.
    QTest::newRow("14 lower test: the lower-case rename is attempted")
        << "du" << other << "lowerCaseSelected" << 1 << 380 << "folderListEntry(0)"
        << "Error 380" << CannotPrompt << 1
        << QStringList{QStringLiteral("/data/Alpha -> /data/alpha"),
                       QStringLiteral("/data/Beta -> /data/BETA")};
    QTest::newRow("15 lower-case rename refused: the next entry")
        << "dl" << other << "renameItem" << 1 << 70 << "workingDirectory"
        << "Error 70" << CannotPrompt << 1
        << QStringList{QStringLiteral("/data/Beta -> /data/beta")};
    // The same flow as the row above with error 70; only the prompt differs.
    QTest::newRow("15 lower-case rename taken: the next entry")
        << "dl" << other << "renameItem" << 1 << 58 << "workingDirectory"
        << "Error 58" << IgnorePrompt << 1
        << QStringList{QStringLiteral("/data/Beta -> /data/beta")};
    QTest::newRow("16 upper test: the upper-case rename is attempted")
        << "d" << other << "upperCaseSelected" << 1 << 380 << "folderListEntry(0)"
        << "Error 380" << CannotPrompt << 1
        << QStringList{QStringLiteral("/data/Alpha -> /data/ALPHA")};
    QTest::newRow("17 upper-case rename refused: the next entry")
        << "du" << other << "renameItem" << 1 << 70 << "workingDirectory"
        << "Error 70" << CannotPrompt << 1
        << QStringList{QStringLiteral("/data/Beta -> /data/BETA")};
    QTest::newRow("19 folder list refresh, negative number: the file list is still refreshed")
        << "fdlc" << other << "refreshFolderList" << 1 << -5 << "refreshFileList"
        << "Error -5" << CannotPrompt << 1 << lowerAll;
    QTest::newRow("20 file list refresh: the Auto Close test follows")
        << "fdl" << other << "refreshFileList" << 1 << 71 << "autoCloseCheckState"
        << "Error 71" << CannotPrompt << 1 << lowerAll;
    // Auto Close is not checked in "fdl", so the window closes only because its test failed.
    QTest::newRow("21 Auto Close test: closes as though checked")
        << "fdl" << other << "autoCloseCheckState" << 1 << 13 << "closeMainWindow"
        << "Error 13" << CannotPrompt << 1 << lowerAll;
    QTest::newRow("22 main window close: the run ends and lets go of its folder")
        << "fdlc" << other << "closeMainWindow" << 1 << 7 << "endRun"
        << "Error 7" << CannotPrompt << 1 << lowerAll;
    // The lowest 32-bit value has no positive counterpart in 32 bits, so a title built by negating
    // the number and adding a minus sign would overflow.
    QTest::newRow("most negative number in the title")
        << "fdl" << other << "findFirstEntry" << 1 << std::numeric_limits<qint32>::min()
        << "foldersCheckState"
        << "Error -2147483648" << CannotPrompt << 1 << lowerFolders;
}

// Checks the general rule of the run: a failing step shows one box and then continues at a point
// that depends on the step.
void TestSetCaseRun::failedStepContinues()
{
    QFETCH(QString, options);
    QFETCH(QString, workingDirectory);
    QFETCH(QString, operation);
    QFETCH(int, occurrence);
    QFETCH(int, number);
    QFETCH(QString, nextCall);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QFETCH(int, boxes);
    QFETCH(QStringList, renames);

    World world;
    world.files.setInitialWorkingDirectory(workingDirectory);
    world.setOptions(options);
    world.log.failAt(operation, occurrence, number);

    world.run();

    // QCOMPARE leaves the test on a mismatch, so front() below is not reached with an empty list.
    // Each row expects at least one box.
    QCOMPARE(world.controls.messages.size(), size_t(boxes));
    const RecordedMessage &first = world.controls.messages.front();
    QCOMPARE(first.title, title);
    QCOMPARE(first.prompt, prompt);
    QCOMPARE(first.buttons, 0);
    // The box comes right after the failed call, and the continuation right after the box.
    QCOMPARE(world.log.callAfterFirst(operation), message(prompt, title));
    QCOMPARE(world.log.callAfterFirst(QStringLiteral("showMessage")), nextCall);
    QCOMPARE(world.files.renames(), renames);
    // This matters most for the row where setWorkingDirectory fails, as the run is then still
    // standing in /other.
    QVERIFY(world.files.exists(QStringLiteral("/other/Keep.TXT")));
    // Every run ends with both lists re-read once, whatever failed.
    QCOMPARE(world.log.callsOf(QStringLiteral("refreshFolderList")).size(), 1);
    QCOMPARE(world.log.callsOf(QStringLiteral("refreshFileList")).size(), 1);
}

void TestSetCaseRun::failingEnumerationEndsTheFilePass_data()
{
    QTest::addColumn<QList<int>>("failingCalls");
    QTest::addColumn<bool>("forEver");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("renames");

    const QStringList folders = {QStringLiteral("/data/Alpha -> /data/alpha"),
                                 QStringLiteral("/data/Beta -> /data/beta")};
    // The name handled again was renamed already, so its second rename finds no file (53).
    QTest::newRow("fails every time: the second failure in a row ends the pass")
        << QList<int>{1} << true << QStringList{"Error 71", "Error 53", "Error 71"}
        << QStringList{QStringLiteral("ReadMe.TXT -> readme.txt")} + folders;
    // Call 1 fails (71) and ReadMe.TXT is tried again (53). Call 2 succeeds and brings Zeta.md.
    // Call 3 fails (71) and Zeta.md is tried again (53). Call 4 succeeds and finds no more names.
    // The two failures are not adjacent, so the pass reaches its normal end.
    QTest::newRow("a success in between starts the count afresh")
        << QList<int>{1, 3} << false << QStringList{"Error 71", "Error 53", "Error 71", "Error 53"}
        << QStringList{QStringLiteral("ReadMe.TXT -> readme.txt"),
                       QStringLiteral("Zeta.md -> zeta.md")} +
               folders;
}

// After a failed findNextEntry the same name is handled again, so an enumeration that keeps
// failing would go round for ever if the run did not give up at the second failure in a row.
void TestSetCaseRun::failingEnumerationEndsTheFilePass()
{
    QFETCH(QList<int>, failingCalls);
    QFETCH(bool, forEver);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, renames);

    World world;
    world.setOptions(QStringLiteral("fdl"));
    for (int call : failingCalls) {
        // Failing from call 1 onwards gives 71, then 53 for the repeated rename, then 71 from call
        // 2, which ends the pass before Zeta.md is reached.
        if (forEver)
            world.log.failFrom(QStringLiteral("findNextEntry"), call, 71);
        else
            world.log.failAt(QStringLiteral("findNextEntry"), call, 71);
    }

    world.run();

    QCOMPARE(world.titles(), titles);
    QCOMPARE(world.files.renames(), renames);
    // Ending the file pass early does not end the run: the folder pass and the refresh still
    // follow.
    QCOMPARE(world.controls.folderListRefreshes, 1);
}

// A negative count cannot come from a real list, but the arithmetic is checked all the same.
void TestSetCaseRun::subfolderCountOverflowEndsTheFolderPass()
{
    World world;
    world.setOptions(QStringLiteral("dl"));
    // The last index is the count less one. For -32768 that is -32769, below the 16-bit range, so
    // the run must report error 6 and not wrap round to 32767.
    world.controls.listCountOverride = qint16(-32768);

    world.run();

    QCOMPARE(world.titles(), QStringList{QStringLiteral("Error 6")});
    QCOMPARE(world.controls.messages.front().prompt, CannotPrompt);
    // The folder pass is given up as a whole: no entry is read and the run goes on with the
    // refresh.
    QCOMPARE(world.log.callAfterFirst(QStringLiteral("showMessage")),
             QStringLiteral("refreshFolderList"));
    QVERIFY(world.log.callsOf(QStringLiteral("folderListEntry")).isEmpty());
    QVERIFY(world.files.renames().isEmpty());
}

// The largest count a 16-bit list can hold: the index steps past the last entry without
// overflowing, and every entry is visited once.
void TestSetCaseRun::largestSubfolderCountIsVisitedWithoutOverflow()
{
    FakeCallLog log;
    FakeFileSystem files(log);
    FakeControls controls(log);
    // The entries exist only in the list and not in the fake file system. That is enough, because
    // no case is selected and so nothing is renamed.
    controls.path = QStringLiteral("/big");
    for (int i = 0; i < 32767; ++i)
        controls.entries.append(QStringLiteral("/big/d%1").arg(i));
    // With 32767 entries the last index is 32766. Stepping past it gives 32767, the highest value
    // 16 bits can hold, so one more step would overflow.
    controls.folders = 1;

    convert::runSetCase(files, controls);

    QVERIFY(controls.messages.empty());
    const QStringList &calls = log.calls();
    const qsizetype refresh = calls.indexOf(QStringLiteral("refreshFolderList"));
    // The five calls before the refresh are the complete visit of the last entry. The entry is
    // read once here, since there is no rename to need the second read.
    QCOMPARE(calls.mid(refresh - 5, 5), QStringList({"workingDirectory", "folderListEntry(32766)",
                                                     "isWorkingDirectory(/big/d32766)",
                                                     "lowerCaseSelected", "upperCaseSelected"}));
    // One read of the working directory per entry, so the count shows that none was left out or
    // visited twice.
    QCOMPARE(log.callsOf(QStringLiteral("workingDirectory")).size(), 32767);
}

// Failed renames do not add up to an early end as failing findNextEntry calls do: Delta and
// Epsilon fail one after the other, and Gamma is still renamed.
void TestSetCaseRun::refusedFolderRenamesEachGetABoxBeforeAutoClose()
{
    World world;
    for (const char *name : {"Gamma", "Delta", "Epsilon"})
        world.files.addFolder(QStringLiteral("/data/") + QLatin1String(name));
    world.openFolder(QStringLiteral("/data"));
    world.setOptions(QStringLiteral("dlc"));
    // Entries in list order: Alpha Beta Delta Epsilon Gamma.
    world.log.failAt(QStringLiteral("renameItem"), 1, 70);
    // Occurrences count attempts, successful ones included: 1 is Alpha, 2 Beta, 3 Delta, 4 Epsilon
    // and 5 Gamma.
    world.log.failAt(QStringLiteral("renameItem"), 3, 75);
    world.log.failAt(QStringLiteral("renameItem"), 4, -3);

    world.run();

    QCOMPARE(world.titles(), QStringList({"Error 70", "Error 75", "Error -3"}));
    QCOMPARE(world.files.renames(),
             QStringList({"/data/Beta -> /data/beta", "/data/Gamma -> /data/gamma"}));
    QVERIFY(world.controls.mainWindowClosed);
    const qsizetype lastBox = world.log.lastIndexOf(QStringLiteral("showMessage"));
    const qsizetype refresh = world.indexOf(QStringLiteral("refreshFolderList"));
    // Since the window closes after the refresh, the user has seen all the boxes by then.
    QVERIFY(lastBox < refresh);
    QCOMPARE(world.log.calls().mid(refresh),
             QStringList({"refreshFolderList", "refreshFileList", "autoCloseCheckState",
                          "closeMainWindow", "endRun"}));
}

// A failure of the message box itself is not reported with another box. It leaves the run as an
// exception, and the remaining steps are dropped.
void TestSetCaseRun::errorWhileReportingLeavesTheRun()
{
    World world;
    world.setOptions(QStringLiteral("fdlc"));
    world.log.failAt(QStringLiteral("renameItem"), 1, 58);
    // The rename fails first with 58, and showing the box for it then fails with 9. The error that
    // escapes must be the second one.
    world.log.failAt(QStringLiteral("showMessage"), 1, 9);

    const std::optional<runtime::RuntimeError> escaped = errorOf([&] { world.run(); });

    // Checked before the optional is dereferenced on the next line.
    QVERIFY(escaped);
    QCOMPARE(escaped->number(), 9);
    // The folder held for the run is let go however the run leaves.
    QCOMPARE(world.log.calls().last(), QStringLiteral("endRun"));
    // The box for error 58 is the last thing before endRun, so no second box was tried and the run
    // did not continue.
    QCOMPARE(world.log.calls().at(world.log.calls().size() - 2),
             message(IgnorePrompt, QStringLiteral("Error 58")));
    QVERIFY(world.files.renames().isEmpty());
    // Auto Close is checked in "fdlc", yet neither the refresh nor the closing takes place.
    QCOMPARE(world.controls.folderListRefreshes, 0);
    QVERIFY(!world.controls.mainWindowClosed);
}

// The trap that shows a box and continues must let other exception types through unchanged, so
// that they are not passed off as conversion errors.
void TestSetCaseRun::onlyRuntimeErrorsAreTrapped()
{
    World world;
    world.setOptions(QStringLiteral("fdl"));
    // Fault::Foreign makes the call throw something other than a RuntimeError; the test expects it
    // as std::logic_error.
    world.log.failAt(QStringLiteral("renameItem"), 1, 0, FakeCallLog::Fault::Foreign);

    QVERIFY_THROWS_EXCEPTION(std::logic_error, world.run());
    QCOMPARE(world.log.calls().last(), QStringLiteral("endRun"));
    // Nothing lies between the failed rename and endRun: no box, and no move to the next name.
    QCOMPARE(world.log.calls().at(world.log.calls().size() - 2),
             QStringLiteral("renameItem(ReadMe.TXT, readme.txt)"));
    QVERIFY(world.controls.messages.empty());
}

// The guiless main creates a QCoreApplication, so the tests need no display; the controls are
// fakes. The include below it is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestSetCaseRun)
#include "tst_setcaserun.moc"
