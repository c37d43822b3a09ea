// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A plan of the Set Case run against the run itself, on real folders of ext4 and exFAT: the
// plan must foresee every rename, every kept and unchanged item and every message box of the
// run that follows it, and change nothing on disk nor the process's working directory.

#include "convert/errorreport.h"
#include "convert/setcaseplan.h"
#include "convert/setcaserun.h"
#include "runtime/folderentries.h"
#include "runtime/namecodec.h"
#include "runtime/nativefilesystem.h"
#include "runtime/planningfilesystem.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"
#include "support/deepfolder.h"
#include "support/exfatmount.h"
#include "support/headlesscontrols.h"
#include "support/platformfacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace {

using convert::PlanRow;

// f/d/c "Files", "Folders", "Auto Close" checked, l/u "Lower Case", "Upper Case" selected.
void setOptions(HeadlessControls &controls, const QString &options)
{
    // Each call sets all five controls, so a letter left out clears its option. One set of
    // controls can therefore serve several plans, as when "dl" is followed by "fu": folders and
    // lower go off, files and upper go on. "fd" leaves both cases unselected, which is a state the
    // tests want.
    controls.files = options.contains(u'f') ? 1 : 0;
    controls.folders = options.contains(u'd') ? 1 : 0;
    controls.autoClose = options.contains(u'c') ? 1 : 0;
    controls.lower = options.contains(u'l');
    controls.upper = options.contains(u'u');
}

// Entries as the file system's bytes: "f:NAME" a file, "d:NAME" a folder, "p:NAME" a FIFO.
// "<gone>" in a name stands for the id of a process that has ended, "<running>" for running.
bool makeEntries(const QByteArray &folder, const QByteArrayList &entries, qint64 running = 0)
{
    // Asked once for the whole call, so two leftovers made together carry the same process id, as
    // the leftovers of one killed run would.
    const QByteArray gone = QByteArray::number(platformfacts::idOfAnEndedProcess());
    for (const QByteArray &entry : entries) {
        // The two-character kind prefix goes before the placeholders are filled in. A running id
        // of 0, which QProcess gives for a process that was not started, does no harm, because
        // only names holding "<running>" take it.
        QByteArray name = entry.mid(2);
        name.replace("<gone>", gone).replace("<running>", QByteArray::number(running));
        const QByteArray path = folder + '/' + name;
        const char kind = entry.at(0);
        const bool made = kind == 'f'   ? platformfacts::makeRawFile(path)
                          : kind == 'd' ? platformfacts::makeRawFolder(path)
                                        : platformfacts::makeFifo(path);
        // Entries are made in the order given and the first failure ends the work, so a folder has
        // to be listed before anything inside it. What was already made stays until cleanup().
        if (!made)
            return false;
    }
    return true;
}

// Every name of the folder, hidden and special ones included, decoded as the program decodes
// them, in code-unit order.
QStringList namesIn(const QByteArray &folder)
{
    QStringList names;
    DIR *dir = ::opendir(folder.constData());
    // A folder that cannot be opened gives an empty list, just as an empty folder does.
    if (dir == nullptr)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        // The name is copied into the byte array, because the next readdir may overwrite the entry
        // it points to.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(runtime::decodeName(name));
    }
    ::closedir(dir);
    // readdir promises no order. Sorting here and in plannedNames lets two listings be compared as
    // sets of names.
    std::sort(names.begin(), names.end());
    return names;
}

// What the folder holds after the run, as the plan foresees it.
QStringList plannedNames(QStringList names, const convert::SetCasePlan &plan)
{
    // Rows are applied in plan order to a copy of the names, each on top of the ones before. Kept
    // and failed rows carry their old name as the new one, so they fall out by the comparison of
    // the two names and need no look at the outcome.
    for (const PlanRow &row : plan.rows) {
        if (row.kind == PlanRow::Kind::Step || row.newName == row.oldName)
            continue;
        const qsizetype at = names.indexOf(row.oldName);
        if (at >= 0)
            names[at] = row.newName;
    }
    // A rename can move a name in code-unit order: "ReadMe.TXT" sorts before "notes.txt", since R
    // is 0x52 and n is 0x6E, but "readme.txt" sorts after it. Without this second sort a correct
    // plan would differ from the listing.
    std::sort(names.begin(), names.end());
    return names;
}

// The boxes the plan foresees, as "title|prompt" in row order. A row adds one at most, so the
// comparison with shownMessages checks the order and number of the boxes as well as their words.
// Both functions must join the two parts in the same way.
QStringList plannedMessages(const convert::SetCasePlan &plan)
{
    QStringList messages;
    for (const PlanRow &row : plan.rows) {
        if (!row.messageTitle.isEmpty())
            messages.append(row.messageTitle + u'|' + row.messagePrompt);
    }
    return messages;
}

// The boxes the run really showed, in the order they were recorded and in the form plannedMessages
// uses.
QStringList shownMessages(const HeadlessControls &controls)
{
    QStringList messages;
    for (const RecordedMessage &message : controls.messages)
        messages.append(message.title + u'|' + message.prompt);
    return messages;
}

// The file list re-reads its folder when it is refreshed, as the window's does.
class ListingControls : public HeadlessControls
{
public:
    using HeadlessControls::HeadlessControls;

    void refreshFileList() override
    {
        // The base class does its own part first. The listing that follows is made only for the
        // reading of the folder, so its result is dropped on purpose.
        HeadlessControls::refreshFileList();
        (void)runtime::listFolder(folderList.path(), runtime::EntryKind::PlainFile);
    }
};

// Finds the first row with this old name, or null if the plan has none, so callers check it before
// use. The pointer leads into plan.rows and lasts only as long as the plan lives and its rows stay
// unchanged.
const PlanRow *rowOf(const convert::SetCasePlan &plan, const QString &oldName)
{
    const auto found = std::find_if(plan.rows.begin(), plan.rows.end(),
                                    [&](const PlanRow &row) { return row.oldName == oldName; });
    return found == plan.rows.end() ? nullptr : &*found;
}

// 127 times U+0251 is 254 bytes; its upper case U+2C6D takes three bytes each.
QByteArray growingName()
{
    // In upper case the name needs 127 times 3, or 381 bytes, which is past the 255 bytes ext4
    // allows. exFAT counts UTF-16 units instead, and there the name has 127 before and after.
    return QString(127, QChar(0x0251)).toUtf8();
}

#if defined(__linux__)
// Every change made in the watched folders: the plan may read them, never change them.
class ChangeWatch
{
public:
    // IN_NONBLOCK is what lets events() end: on an empty queue its read fails at once, where a
    // blocking descriptor would wait for a change that may never come.
    ChangeWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~ChangeWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    ChangeWatch(const ChangeWatch &) = delete;
    ChangeWatch &operator=(const ChangeWatch &) = delete;

    // Adds one folder to the watch. inotify does not look into subfolders, so each of those needs
    // its own call, and changes made before the call are not seen. False if the descriptor or the
    // watch could not be had.
    bool watch(const QByteArray &folder)
    {
        // Opening, reading and closing after a read are left out of the mask, because the plan has
        // to do these to list a folder. Changes to contents, attributes and names all count.
        constexpr uint32_t Changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                     IN_MOVE_SELF;
        return m_fd >= 0 && ::inotify_add_watch(m_fd, folder.constData(), Changes) >= 0;
    }

    // Counts the events queued since the last call and takes them off the queue, although it is
    // const. A second call therefore tells only of what happened after the first, which
    // planChangesNothing uses to part the plan from the run.
    int events() const
    {
        // The records are read in place through an inotify_event pointer, so the buffer needs that
        // type's alignment.
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return count;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                ++count;
                // Records differ in length: a fixed head of 16 bytes, then len bytes of padded
                // name. With a len of 16 the next record starts 32 bytes on, and with a len of 0
                // it starts 16 bytes on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};
#endif

} // namespace

// Sets a plan beside the run on the same real folder. The plan goes first, while the folder is
// untouched, and the run follows with the same options; then the names on disk and the boxes shown
// are held against the plan's rows. Some tests look only at the rows or at the planned working
// directory. Each test starts with a new folder, while the exFAT volume is shared by the whole
// suite.
class TestSetCasePlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void planAgreesWithTheRun_data();
    void planAgreesWithTheRun();
    void folderDeeperThanAPath();
    void openFolderRemovedSinceItWasOpened();
    void folderThatTakesNoRename_data();
    void folderThatTakesNoRename();
    void rowsSayWhatAndWhy();
    void planChangesNothing();
    void ownProgramInThePlannedWorkingDirectory();

private:
    // A fresh open folder on the volume ("ext4": the system's temporary folder; "exfat").
    QByteArray makeOpenFolder(const QString &volume);

    // Lives from initTestCase to cleanupTestCase. Test folders lie inside the mount, so it may go
    // only after cleanup() has removed the last of them.
    std::unique_ptr<ExfatMount> m_exfat;
    // Holds the open folder of the current test. It is null until makeOpenFolder is called, and a
    // test may never call it.
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_savedDirectory;
};

void TestSetCasePlan::initTestCase()
{
    m_exfat = std::make_unique<ExfatMount>();
}

void TestSetCasePlan::cleanupTestCase()
{
    m_exfat.reset();
}

void TestSetCasePlan::init()
{
    // Tests and runs both move the process to other folders, so the starting point is kept for
    // each test.
    m_savedDirectory = QDir::currentPath();
}

// Names that are not text are removed by their bytes, which QTemporaryDir cannot do.
void TestSetCasePlan::cleanup()
{
    // Leaving comes before removing: a test may end with the process inside the folder, which
    // would then be working in a directory that no longer exists.
    QDir::setCurrent(m_savedDirectory);
    if (m_temp) {
        std::error_code ignored;
        // The form with an error code does not throw, so a failed removal cannot end the suite
        // from here.
        std::filesystem::remove_all(std::filesystem::path(m_temp->path().toStdString()), ignored);
    }
    m_temp.reset();
}

// Gives the new folder's path as bytes, or an empty array if the volume is not mounted or a folder
// could not be made. Callers must check for that. A volume name other than "exfat" means the
// system's temporary folder.
QByteArray TestSetCasePlan::makeOpenFolder(const QString &volume)
{
    if (volume == QLatin1String("exfat")) {
        if (!m_exfat->isMounted())
            return QByteArray();
        m_temp =
            std::make_unique<QTemporaryDir>(m_exfat->mountPoint() + QStringLiteral("/plan-XXXXXX"));
    } else {
        m_temp = std::make_unique<QTemporaryDir>();
    }
    if (!m_temp->isValid())
        return QByteArray();
    // The path is made canonical so that it matches what the system reports for the working
    // directory even if the temporary path goes through a link. The open folder lies one level
    // down, which leaves its parent free for files that must not show up in the listing.
    const QByteArray open =
        QFileInfo(m_temp->path()).canonicalFilePath().toUtf8() + QByteArrayLiteral("/Open Folder");
    return platformfacts::makeRawFolder(open) ? open : QByteArray();
}

// workingFolder: where the process works when the run starts, "" outside the open folder, "."
// the open folder itself, or a subfolder's name.
void TestSetCasePlan::planAgreesWithTheRun_data()
{
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("workingFolder");

    struct Case
    {
        const char *name;
        QByteArrayList entries;
        const char *options;
        QByteArray workingFolder;
        bool exfatToo; // exFAT holds no names that differ in case only, no FIFOs, no non-UTF-8
    };
    // Two bytes make one character here, so left(252) keeps 126 whole ones. With the D in front,
    // the folder's name is 253 bytes and would be 379 in upper case.
    const QByteArray growing = growingName();
    // Files are converted before folders, and several cases rest on that. With "fdl", the file
    // Data becomes data first, and the folder DATA then finds data taken; with "fdu", the file
    // already clashes with the folder's present name. Some literals are split after a hex escape
    // because the escape would otherwise swallow a following letter such as e or a.
    const Case cases[] = {
        {"names in and out of case, lower",
         {"f:ReadMe.TXT", "f:notes.txt", "f:MiXeD", "d:Holiday", "d:raw", "d:Mixed Dir"},
         "fdl",
         "",
         true},
        {"names in and out of case, upper",
         {"f:ReadMe.TXT", "f:NOTES.TXT", "d:Holiday", "d:RAW"},
         "fdu",
         "",
         true},
        {"two files whose names differ in case only",
         {"f:ReadMe.txt", "f:readme.txt", "f:README.TXT"},
         "fl",
         "",
         false},
        {"a file takes the name a folder wants", {"f:Data", "d:DATA"}, "fdl", "", false},
        {"a planned rename takes the name a folder wants",
         {"f:Photos", "d:PHOTOS"},
         "fdl",
         "",
         false},
        {"a file clashes with a folder's present name", {"f:Data", "d:DATA"}, "fdu", "", false},
        {"a FIFO bears the new name", {"f:Pipe", "p:pipe", "f:Other"}, "fl", "", false},
        {"a hidden item bears the new name",
         {"f:.Hidden", "f:.hidden", "f:Shown"},
         "fl",
         "",
         false},
        {"the program's own name, in any case",
         {"f:RenFold.EXE", "f:renfold.exe2", "d:RENFOLD.EXE"},
         "fdl",
         "",
         false},
        {"the program's own name", {"f:RenFold.EXE", "f:Other.EXE", "d:Sub"}, "fdu", "", true},
        {"the working folder keeps its name", {"d:Work", "d:Other", "f:File"}, "dl", "Work", true},
        {"the working folder after a file pass is the open folder",
         {"d:Work", "d:Other", "f:File"},
         "fdl",
         "Work",
         true},
        {"working in the open folder keeps no subfolder", {"d:Work", "d:Other"}, "du", ".", true},
        {"names that are not UTF-8",
         {"f:caf\xe9.TXT", "d:D\xff\xfe", "f:plain.TXT"},
         "fdl",
         "",
         false},
        {"names that stay under case mapping",
         {"f:Stra\xc3\x9f"
          "e.txt",
          "f:\xc5\x89"
          "a.txt",
          "d:Gro\xc3\x9f"},
         "fdu",
         "",
         true},
        {"a name that grows past the folder's limit",
         {"f:" + growing, "f:Next.txt", "d:D" + growing.left(252)},
         "fdu",
         "",
         true},
        {"a killed run's leftovers get their old names back first",
         {"f:namesmith-renaming-<gone>-0-IMG_0029.JPG", "d:namesmith-renaming-<gone>-1-DCIM",
          "f:IMG_0030.JPG"},
         "fdl",
         "",
         true},
        {"a leftover whose old name is taken keeps its temporary name",
         {"f:namesmith-renaming-<gone>-0-img_0029.jpg", "f:img_0029.jpg"},
         "fl",
         "",
         true},
        {"a leftover whose converted name is taken",
         {"f:namesmith-renaming-<gone>-0-Img_0029.jpg", "f:img_0029.jpg"},
         "fl",
         "",
         false},
        {"a leftover of a copy that is running is left as it is",
         {"f:namesmith-renaming-<running>-0-IMG_0029.JPG", "f:IMG_0030.JPG"},
         "fl",
         "",
         true},
        {"neither case chosen", {"f:ReadMe.TXT", "d:Holiday"}, "fd", "", true},
        {"nothing checked", {"f:ReadMe.TXT", "d:Holiday"}, "lc", "", true},
        {"an empty folder", {}, "fdl", "", true},
    };
    // The volume goes into the row's name, so a case that runs on both volumes still has two
    // distinct names. exFAT rows are added even when there is no mount; the test then skips them
    // one by one.
    for (const QString &volume : {QStringLiteral("ext4"), QStringLiteral("exfat")}) {
        for (const Case &c : cases) {
            if (volume == QLatin1String("exfat") && !c.exfatToo)
                continue;
            QTest::newRow(qPrintable(volume + QStringLiteral(": ") + QLatin1String(c.name)))
                << volume << c.entries << QString::fromLatin1(c.options) << c.workingFolder;
        }
    }
}

void TestSetCasePlan::planAgreesWithTheRun()
{
    QFETCH(QString, volume);
    QFETCH(QByteArrayList, entries);
    QFETCH(QString, options);
    QFETCH(QByteArray, workingFolder);

    const QByteArray open = makeOpenFolder(volume);
    // An empty path skips the row on exFAT, with the mount's own reason, but fails the test on
    // ext4.
    if (open.isEmpty() && volume == QLatin1String("exfat"))
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    QVERIFY(!open.isEmpty());
    // A copy of a program named as this one is, as another running Namesmith would be.
    QProcess running;
    if (entries.join().contains("<running>")) {
        // The copy goes beside the open folder, not into it, so it appears in neither listing. It
        // has to start before the entries are made, since its process id becomes part of a name,
        // and it must still be alive during both the plan and the run.
        const QString standIn = m_temp->filePath(QCoreApplication::applicationName());
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), standIn));
        running.start(standIn, {QStringLiteral("30")});
        QVERIFY(running.waitForStarted());
    }
    QVERIFY(makeEntries(open, entries, running.processId()));
    const QString openPath = runtime::decodeName(open);
    const QByteArray working = workingFolder.isEmpty() ? open + "/.."
                               : workingFolder == "."  ? open
                                                       : open + '/' + workingFolder;
    // Done after the entries exist, because the working folder may be one of them. An empty
    // workingFolder leads to the open folder's parent.
    QCOMPARE(::chdir(working.constData()), 0);
    const QString workingBefore = runtime::currentWorkingDirectory();
    const QStringList before = namesIn(open);

    runtime::NativeFileSystem files;
    // The plan gets controls of its own, so the checks below show that planning opened no box,
    // refreshed no list and closed no window. The run's controls then start with nothing recorded.
    HeadlessControls planned(openPath);
    setOptions(planned, options);
    const convert::SetCasePlan plan = convert::planSetCase(files, planned);

    QCOMPARE(namesIn(open), before);
    QCOMPARE(runtime::currentWorkingDirectory(), workingBefore);
    QVERIFY(planned.messages.empty());
    QCOMPARE(planned.folderListRefreshes, 0);
    QCOMPARE(planned.fileListRefreshes, 0);
    QVERIFY(!planned.mainWindowClosed);

    ListingControls run(openPath);
    setOptions(run, options);
    convert::runSetCase(files, run);

    // The names read before the plan, with the plan's rows applied, must equal what the run left
    // on disk. A rename that was missed, or foreseen wrongly, shows up here.
    QCOMPARE(namesIn(open), plannedNames(before, plan));
    QCOMPARE(shownMessages(run), plannedMessages(plan));
    QCOMPARE(plan.closesMainWindow, run.mainWindowClosed);
    if (running.state() != QProcess::NotRunning) {
        running.kill();
        running.waitForFinished();
    }
}

// A folder whose path no system call takes whole: the run enters it by steps, and the plan
// reads it by steps.
void TestSetCasePlan::folderDeeperThanAPath()
{
    const QByteArray parent = makeOpenFolder(QStringLiteral("ext4"));
    QVERIFY(!parent.isEmpty());
    const DeepFolder deep(parent);
    QVERIFY(deep.isValid());
    QVERIFY(deep.makeFile("ReadMe.TXT", "a"));
    QVERIFY(deep.makeFile("readme.txt", "b"));
    QVERIFY(deep.makeFile("Notes.TXT", "c"));
    QVERIFY(deep.makeFolder("Sub"));
    const QString workingBefore = runtime::currentWorkingDirectory();

    runtime::NativeFileSystem files;
    HeadlessControls planned(deep.path());
    setOptions(planned, QStringLiteral("fdl"));
    const convert::SetCasePlan plan = convert::planSetCase(files, planned);
    QCOMPARE(runtime::currentWorkingDirectory(), workingBefore);
    // Three files and one folder, with no row of its own for entering the folder.
    QCOMPARE(int(plan.rows.size()), 4);
    QStringList before;
    // A listing entry has two characters before the name and may have an equals sign and more
    // after it; both are cut away. This list needs no sorting, as plannedNames sorts its own copy.
    for (const QByteArray &entry : deep.listing())
        before.append(QString::fromUtf8(entry.mid(2).split('=').front()));

    HeadlessControls run(deep.path());
    setOptions(run, QStringLiteral("fdl"));
    convert::runSetCase(files, run);
    QStringList after;
    for (const QByteArray &entry : deep.listing())
        after.append(QString::fromUtf8(entry.mid(2).split('=').front()));
    std::sort(after.begin(), after.end());
    QCOMPARE(after, plannedNames(before, plan));
    QCOMPARE(shownMessages(run), plannedMessages(plan));
    // readme.txt already holds the name that ReadMe.TXT would get, and that clash is the only box.
    // Notes.TXT and Sub find their new names free.
    QCOMPARE(shownMessages(run).size(), 1);
}

// The folder list still shows what it read; the run cannot enter the folder nor rename what
// it lists, and the plan says so in the same boxes, the first of them on a row of its own.
void TestSetCasePlan::openFolderRemovedSinceItWasOpened()
{
    const QByteArray open = makeOpenFolder(QStringLiteral("ext4"));
    QVERIFY(!open.isEmpty());
    QVERIFY(makeEntries(open, {"f:ReadMe.TXT", "d:Holiday", "d:RAW"}));
    runtime::NativeFileSystem files;
    // Both sets of controls are made while the folder still exists, so that they hold its
    // contents. Made after the removal, they would have nothing to plan or run on.
    HeadlessControls planned(runtime::decodeName(open));
    ListingControls run(runtime::decodeName(open));
    setOptions(planned, QStringLiteral("fdl"));
    setOptions(run, QStringLiteral("fdl"));
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(open.toStdString()), ignored);

    const convert::SetCasePlan plan = convert::planSetCase(files, planned);
    QCOMPARE(int(plan.rows.size()), 5);
    QCOMPARE(plan.rows[0].kind, PlanRow::Kind::Step);
    QCOMPARE(plan.rows[0].outcome, PlanRow::Outcome::Fails);
    QCOMPARE(plan.rows[0].oldName, runtime::decodeName(open));
    QCOMPARE(plan.rows[0].error, runtime::errors::PathNotFound);
    convert::runSetCase(files, run);
    QCOMPARE(shownMessages(run), plannedMessages(plan));
    // A row gives one box at most, so five boxes from five rows mean that every row foresees one.
    QCOMPARE(plannedMessages(plan).size(), 5);
}

void TestSetCasePlan::folderThatTakesNoRename_data()
{
    QTest::addColumn<bool>("readOnlyVolume");
    QTest::addColumn<qint32>("error");
    QTest::newRow("read-only volume") << true << runtime::errors::PathFileAccessError;
    QTest::newRow("no right to change the folder") << false << runtime::errors::PermissionDenied;
}

// A read-only volume refuses every rename before it looks at a name, a clash included; a
// folder the user may not change refuses only those whose new name is free.
void TestSetCasePlan::folderThatTakesNoRename()
{
    QFETCH(bool, readOnlyVolume);
    QFETCH(qint32, error);
    // The two rows need opposite rights: mounting takes root, while permissions do not stop root.
    // Run as root, the second row is skipped; run as an ordinary user, the first is.
    if (readOnlyVolume && !platformfacts::isSuperUser())
        QSKIP("only root mounts a folder read-only here");
    if (!readOnlyVolume && platformfacts::permissionsDoNotApply())
        QSKIP("permissions stop no rename here (root)");
    const QByteArray open = makeOpenFolder(QStringLiteral("ext4"));
    QVERIFY(!open.isEmpty());
    QVERIFY(makeEntries(open, {"f:ReadMe.TXT", "f:readme.txt", "f:Notes.TXT", "d:Holiday"}));
    const QString path = runtime::decodeName(open);
    bool mounted = false;
    if (readOnlyVolume) {
        // Bound onto itself, the folder becomes a mount of its own. The next step can then make it
        // read-only without touching the rest of the volume.
        mounted = QProcess::execute(QStringLiteral("mount"), {"--bind", path, path}) == 0;
        QVERIFY(mounted);
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,bind,ro", path}), 0);
    } else {
        // Mode 0555 still lets the folder be listed and entered. Renaming an entry needs write
        // permission on the folder itself, and that is what is taken away.
        QCOMPARE(::chmod(open.constData(), 0555), 0);
    }
    // The run leaves the process working in the folder, which keeps the mount busy.
    const auto restore = qScopeGuard([&] {
        // The order matters: the process leaves the folder so that it can be unmounted, and the
        // mode is set once the read-only mount is gone. The guard runs before cleanup(), which
        // needs a writable folder to remove.
        QDir::setCurrent(m_savedDirectory);
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
        ::chmod(open.constData(), 0755);
    });

    runtime::NativeFileSystem files;
    HeadlessControls planned(path);
    setOptions(planned, QStringLiteral("fdl"));
    const convert::SetCasePlan plan = convert::planSetCase(files, planned);
    ListingControls run(path);
    setOptions(run, QStringLiteral("fdl"));
    convert::runSetCase(files, run);
    QCOMPARE(shownMessages(run), plannedMessages(plan));
    const PlanRow *clash = rowOf(plan, QStringLiteral("ReadMe.TXT"));
    QVERIFY(clash);
    QCOMPARE(clash->error, readOnlyVolume ? error : runtime::errors::FileAlreadyExists);
    // notes.txt is free, so this row meets the folder's refusal itself and has the same error as
    // the data row in both cases.
    const PlanRow *notes = rowOf(plan, QStringLiteral("Notes.TXT"));
    QVERIFY(notes);
    QCOMPARE(notes->error, error);
}

void TestSetCasePlan::rowsSayWhatAndWhy()
{
    const QByteArray open = makeOpenFolder(QStringLiteral("ext4"));
    QVERIFY(!open.isEmpty());
    QVERIFY(makeEntries(open, {"f:ReadMe.txt", "f:readme.txt", "f:Notes.TXT", "f:RENFOLD.EXE",
                               "d:Work", "d:Holiday", "f:" + growingName()}));
    // Makes Work the process's working folder, which is the reason the plan must keep it.
    QCOMPARE(::chdir((open + "/Work").constData()), 0);

    runtime::NativeFileSystem files;
    HeadlessControls controls(runtime::decodeName(open));
    setOptions(controls, QStringLiteral("dl"));
    const convert::SetCasePlan folders = convert::planSetCase(files, controls);
    QCOMPARE(int(folders.rows.size()), 2);
    const PlanRow *work = rowOf(folders, QStringLiteral("Work"));
    QVERIFY(work);
    QCOMPARE(work->kind, PlanRow::Kind::Folder);
    QCOMPARE(work->outcome, PlanRow::Outcome::Kept);
    QVERIFY2(work->reason.contains(QLatin1String("working folder")), qPrintable(work->reason));
    QCOMPARE(work->newName, QStringLiteral("Work"));
    const PlanRow *holiday = rowOf(folders, QStringLiteral("Holiday"));
    QVERIFY(holiday);
    QCOMPARE(holiday->outcome, PlanRow::Outcome::Rename);
    QCOMPARE(holiday->newName, QStringLiteral("holiday"));
    QCOMPARE(holiday->path, runtime::decodeName(open) + QStringLiteral("/Holiday"));

    // The same controls now ask for files only, in upper case. The first plan renamed nothing, so
    // all five files still have the names they were made with.
    setOptions(controls, QStringLiteral("fu"));
    const convert::SetCasePlan plan = convert::planSetCase(files, controls);
    QCOMPARE(int(plan.rows.size()), 5);
    const PlanRow *own = rowOf(plan, QStringLiteral("RENFOLD.EXE"));
    QVERIFY(own);
    QCOMPARE(own->outcome, PlanRow::Outcome::Kept);
    QVERIFY2(own->reason.contains(QLatin1String("program's own file")), qPrintable(own->reason));
    const PlanRow *notes = rowOf(plan, QStringLiteral("Notes.TXT"));
    QVERIFY(notes);
    QCOMPARE(notes->newName, QStringLiteral("NOTES.TXT"));
    QCOMPARE(notes->outcome, PlanRow::Outcome::Rename);
    // Whichever of the two comes first takes README.TXT; the other finds it taken by it.
    const PlanRow *first = rowOf(plan, QStringLiteral("ReadMe.txt"));
    const PlanRow *second = rowOf(plan, QStringLiteral("readme.txt"));
    QVERIFY(first && second);
    // After the swap, first is the row that fails and second the one that is renamed, whichever
    // order the folder was read in.
    if (first->outcome != PlanRow::Outcome::Fails)
        std::swap(first, second);
    QCOMPARE(second->outcome, PlanRow::Outcome::Rename);
    QCOMPARE(first->outcome, PlanRow::Outcome::Fails);
    QCOMPARE(first->error, runtime::errors::FileAlreadyExists);
    // No file called README.TXT is on disk at this point. The name comes from the other row's
    // planned rename, so the plan must check against its own earlier steps too.
    QCOMPARE(first->clashingName, QStringLiteral("README.TXT"));
    QCOMPARE(first->messageTitle, QStringLiteral("Error 58"));
    QCOMPARE(first->messagePrompt, convert::ignoredErrorPrompt());
    QCOMPARE(first->newName, first->oldName);
    const PlanRow *grows = rowOf(plan, QString::fromUtf8(growingName()));
    QVERIFY(grows);
    QCOMPARE(grows->outcome, PlanRow::Outcome::Fails);
    // The 381 bytes in upper case are more than ext4 takes. This failure brings the unresolved
    // prompt, where the clash above brings the ignored one.
    QCOMPARE(grows->error, runtime::errors::BadFileName);
    QCOMPARE(grows->messagePrompt, convert::unresolvedErrorPrompt());

    // Renamed to its present name: the run asks for it, and nothing changes.
    QVERIFY(makeEntries(open, {"f:DONE.TXT"}));
    const convert::SetCasePlan again = convert::planSetCase(files, controls);
    const PlanRow *done = rowOf(again, QStringLiteral("DONE.TXT"));
    QVERIFY(done);
    QCOMPARE(done->outcome, PlanRow::Outcome::Unchanged);
    QVERIFY(done->messageTitle.isEmpty());
}

// Nothing in the folder or its subfolders changes while the plan reads them; the same watch
// sees the run that follows, so it is one that would have seen a change.
void TestSetCasePlan::planChangesNothing()
{
#if defined(__linux__)
    const QByteArray open = makeOpenFolder(QStringLiteral("ext4"));
    QVERIFY(!open.isEmpty());
    QVERIFY(makeEntries(open, {"f:ReadMe.TXT", "f:readme.txt", "f:Notes.TXT", "d:Holiday", "d:RAW",
                               "f:Holiday/Inner.TXT"}));
    ChangeWatch watch;
    // The watches are set after the entries are made, so that making them is not counted.
    QVERIFY(watch.watch(open));
    QVERIFY(watch.watch(open + "/Holiday"));
    QVERIFY(watch.watch(open + "/RAW"));
    const QString workingBefore = runtime::currentWorkingDirectory();

    runtime::NativeFileSystem files;
    HeadlessControls controls(runtime::decodeName(open));
    setOptions(controls, QStringLiteral("fdl"));
    const convert::SetCasePlan plan = convert::planSetCase(files, controls);
    // Five rows for the five entries of the open folder; Inner.TXT, a level further down, gets
    // none.
    QCOMPARE(int(plan.rows.size()), 5);
    QCOMPARE(watch.events(), 0);
    QCOMPARE(runtime::currentWorkingDirectory(), workingBefore);

    convert::runSetCase(files, controls);
    QVERIFY(watch.events() > 0);
#else
    QSKIP("inotify is Linux's");
#endif
}

// The plan's working directory is its own, yet the program's own file in it is known as the
// run would know it there.
void TestSetCasePlan::ownProgramInThePlannedWorkingDirectory()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = QFileInfo(program).canonicalPath();
    const QString name = QFileInfo(program).fileName();
    // Moves the process away from the program's folder. Otherwise the first isOwnExecutable check
    // below would not tell the planned directory from the real one.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    const QString workingBefore = runtime::currentWorkingDirectory();
    QVERIFY(folder != workingBefore);

    runtime::NativeFileSystem files;
    runtime::PlanningFileSystem planned(files);
    QVERIFY(!planned.isOwnExecutable(name));
    planned.setWorkingDirectory(folder);
    QCOMPARE(runtime::currentWorkingDirectory(), workingBefore);
    QCOMPARE(planned.workingDirectory(), folder);
    QVERIFY(planned.isOwnExecutable(name));
    // The name is matched without regard to case, but it must match whole: one more letter at its
    // end and it is another file.
    QVERIFY(planned.isOwnExecutable(name.toUpper()));
    QVERIFY(!planned.isOwnExecutable(name + QStringLiteral("x")));
    QVERIFY(planned.isWorkingDirectory(folder, planned.workingDirectory()));
    QVERIFY(!planned.isWorkingDirectory(workingBefore, planned.workingDirectory()));

    QVERIFY_THROWS_EXCEPTION(runtime::RuntimeError,
                             planned.setWorkingDirectory(folder + QStringLiteral("/no such")));
    // A change of directory that fails throws and leaves the planned directory as it was.
    QCOMPARE(planned.workingDirectory(), folder);
}

QTEST_GUILESS_MAIN(TestSetCasePlan)
#include "tst_setcaseplan.moc"
