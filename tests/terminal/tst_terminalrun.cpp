// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run from a terminal on real folders: what it renames, what it says on each stream, its
// exit status, the walk through a tree, and the program itself with no display.

#include "runtime/forwardingfilesystem.h"
#include "runtime/nativefilesystem.h"
#include "support/deepfolder.h"
#include "support/tempfolder.h"
#include "terminal/terminalrequest.h"
#include "terminal/terminalrun.h"
#include "terminal/terminalstreams.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using terminal::LetterCase;
using terminal::TerminalRequest;

class CapturedStreams : public terminal::TerminalStreams
{
public:
    void writeOutput(const QString &text) override { output += text; }
    void writeError(const QString &text) override { error += text; }
    bool errorIsTerminal() const override { return false; }

    QString output;
    QString error;
};

// l/u the case, f/d files and folders, r recursive.
TerminalRequest requestFor(const QString &options, const QStringList &folders)
{
    TerminalRequest request;
    request.letterCase = options.contains(u'u') ? LetterCase::Upper : LetterCase::Lower;
    request.treatFiles = options.contains(u'f');
    request.treatFolders = options.contains(u'd');
    request.recursive = options.contains(u'r');
    request.folders = folders;
    return request;
}

QStringList withFolder(const QStringList &texts, const QString &folder)
{
    QStringList out;
    for (const QString &text : texts)
        out.append(QString(text).replace(QStringLiteral("%1"), folder));
    return out;
}

// Another user at work in the tree: when the run of one folder begins, a folder elsewhere in
// the tree is moved aside and a link to a folder outside the tree put in its place.
class SwappingFileSystem : public runtime::ForwardingFileSystem
{
public:
    SwappingFileSystem(runtime::FileSystem &files, QString trigger, QByteArray swapped,
                       QByteArray target)
        : ForwardingFileSystem(files), m_trigger(std::move(trigger)), m_swapped(std::move(swapped)),
          m_target(std::move(target))
    {
    }

    void beginRun(const runtime::ListedFolder &folder) override
    {
        if (!done && folder.path.endsWith(m_trigger)) {
            done = ::rename(m_swapped.constData(), (m_swapped + ".real").constData()) == 0 &&
                   ::symlink(m_target.constData(), m_swapped.constData()) == 0;
        }
        ForwardingFileSystem::beginRun(folder);
    }

    bool done = false;

private:
    QString m_trigger;
    QByteArray m_swapped;
    QByteArray m_target;
};

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

class TestTerminalRun : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_start = QDir::currentPath(); }
    void cleanup() { QVERIFY(QDir::setCurrent(m_start)); }

    void runs_data();
    void runs();
    void walksOnlyTheTreeItFound_data();
    void walksOnlyTheTreeItFound();
    void walksATreeDeeperThanAPath();
    void dryRunPlansAndChangesNothing();
    void leavesOtherVolumesAlone();
    void skipsAFolderItCannotRead();
    void runsAsAProgramWithNoDisplay_data();
    void runsAsAProgramWithNoDisplay();

private:
    QString m_start;
};

void TestTerminalRun::runs_data()
{
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("folders");  // %1 is the temporary folder
    QTest::addColumn<QByteArrayList>("after"); // the listing afterwards
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("errors"); // each line of the error stream, %1 as above

    QTest::newRow("files take the case, folders keep theirs")
        << QByteArrayList{"f:ReadMe.TXT=r", "f:img.jpg=i", "d:Sub"} << "lf" << QStringList{"%1"}
        << QByteArrayList{"d:Sub", "f:img.jpg=i", "f:readme.txt=r"} << 0
        << "1 renamed, 1 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("folders take the case, files keep theirs")
        << QByteArrayList{"d:Photos", "f:a.txt=a"} << "ud" << QStringList{"%1"}
        << QByteArrayList{"d:PHOTOS", "f:a.txt=a"} << 0
        << "1 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("a taken name is named, the rest goes on, status 1")
        << QByteArrayList{"f:A.TXT=upper", "f:a.txt=lower", "f:B.TXT=b"} << "lf"
        << QStringList{"%1"} << QByteArrayList{"f:A.TXT=upper", "f:a.txt=lower", "f:b.txt=b"} << 1
        << "1 renamed, 1 unchanged, 0 kept, 1 failed\n"
        << QStringList{"namesmith: cannot rename \"%1/A.TXT\" to \"%1/a.txt\": another item "
                       "bears that name (error 58)"};
    QTest::newRow("names no terminal line could hold are shown escaped")
        << QByteArrayList{"f:BAD\xff\n.TXT=1", "f:bad\xff\n.txt=2"} << "lf" << QStringList{"%1"}
        << QByteArrayList{"f:BAD\xff\n.TXT=1", "f:bad\xff\n.txt=2"} << 1
        << "0 renamed, 1 unchanged, 0 kept, 1 failed\n"
        << QStringList{"namesmith: cannot rename \"%1/BAD\\xFF\\n.TXT\" to "
                       "\"%1/bad\\xFF\\n.txt\": another item bears that name (error 58)"};
    QTest::newRow("the program's own name and hidden items keep theirs")
        << QByteArrayList{"f:RENFOLD.EXE=p", "f:.Hidden.TXT=h", "d:.Git"} << "lfd"
        << QStringList{"%1"} << QByteArrayList{"d:.Git", "f:.Hidden.TXT=h", "f:RENFOLD.EXE=p"} << 0
        << "0 renamed, 0 unchanged, 1 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("without --recursive the folders below are left alone")
        << QByteArrayList{"d:Sub", "f:Sub/IN.TXT=i", "f:OUT.TXT=o"} << "lf" << QStringList{"%1"}
        << QByteArrayList{"d:Sub", "f:Sub/IN.TXT=i", "f:out.txt=o"} << 0
        << "1 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("recursive: a folder's contents before the folder itself")
        << QByteArrayList{"d:Top", "d:Top/Mid", "f:Top/Mid/Leaf.TXT=l", "f:Top/Mid/Two.TXT=t"}
        << "lfdr" << QStringList{"%1"}
        << QByteArrayList{"d:top", "d:top/mid", "f:top/mid/leaf.txt=l", "f:top/mid/two.txt=t"} << 0
        << "4 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("recursive: a link is renamed, never followed")
        << QByteArrayList{"d:Tree", "d:Outside", "f:Outside/KEEP.TXT=k", "l:Tree/Link->../Outside"}
        << "lfdr" << QStringList{"%1/Tree"}
        << QByteArrayList{"d:Outside", "d:Tree", "f:Outside/KEEP.TXT=k", "l:Tree/link->../Outside"}
        << 0 << "1 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("recursive: hidden folders are not gone into")
        << QByteArrayList{"d:.Git", "f:.Git/HEAD.TXT=h", "f:A.TXT=a"} << "lfr" << QStringList{"%1"}
        << QByteArrayList{"d:.Git", "f:.Git/HEAD.TXT=h", "f:a.txt=a"} << 0
        << "1 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("several folders, each as given")
        << QByteArrayList{"d:One", "f:One/A.TXT=a", "d:Two", "f:Two/B.TXT=b"} << "lf"
        << QStringList{"%1/One", "%1/Two"}
        << QByteArrayList{"d:One", "d:Two", "f:One/a.txt=a", "f:Two/b.txt=b"} << 0
        << "2 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << QStringList{};
    QTest::newRow("a folder that cannot be opened: nothing is touched, status 2")
        << QByteArrayList{"f:A.TXT=a"} << "lf" << QStringList{"%1", "%1/Missing"}
        << QByteArrayList{"f:A.TXT=a"} << 2 << ""
        << QStringList{"namesmith: Cannot open folder \"%1/Missing\": No such file or directory"};
}

void TestTerminalRun::runs()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(QString, options);
    QFETCH(QStringList, folders);
    QFETCH(QByteArrayList, after);
    QFETCH(int, status);
    QFETCH(QString, summary);
    QFETCH(QStringList, errors);

    TempFolder temp;
    QVERIFY2(temp.create(entries), qPrintable(temp.error()));
    runtime::NativeFileSystem files;
    CapturedStreams streams;
    QCOMPARE(terminal::runInTerminal(requestFor(options, withFolder(folders, temp.path())), files,
                                     streams),
             status);
    QCOMPARE(temp.listing(), after);
    QCOMPARE(streams.output, summary);
    const QStringList expected = withFolder(errors, temp.path());
    QCOMPARE(streams.error, expected.isEmpty() ? QString() : expected.join(u'\n') + u'\n');
}

void TestTerminalRun::walksOnlyTheTreeItFound_data()
{
    QTest::addColumn<QString>("trigger"); // whose run's start the swap comes at

    // The tree is walked A, then B and what is below it, then Top itself.
    QTest::newRow("before the walk goes into the folder") << "/Top/A";
    QTest::newRow("after the walk read it, before its own run") << "/Top/B/Inner";
}

// A folder of the tree swapped for a link to another folder while the walk is under way: the
// walk neither goes into that other folder nor runs there; the rest of the tree goes on.
void TestTerminalRun::walksOnlyTheTreeItFound()
{
    QFETCH(QString, trigger);

    TempFolder temp;
    QVERIFY2(temp.create({"d:Top", "d:Top/A", "d:Top/B", "d:Top/B/Inner", "f:Top/B/Inner/X.TXT=x",
                          "d:Outside", "d:Outside/Deep", "f:Outside/Deep/SECRET.TXT=s",
                          "f:Outside/NOTES.TXT=n"}),
             qPrintable(temp.error()));
    runtime::NativeFileSystem native;
    SwappingFileSystem files(native, trigger, temp.pathBytes() + "/Top/B",
                             temp.pathBytes() + "/Outside");
    CapturedStreams streams;
    QCOMPARE(terminal::runInTerminal(requestFor("lfdr", {temp.path() + "/Top"}), files, streams),
             terminal::SomeItemFailed);
    QVERIFY(files.done);
    const QByteArrayList listing = temp.listing();
    for (const QByteArray outside :
         {"d:Outside/Deep", "f:Outside/Deep/SECRET.TXT=s", "f:Outside/NOTES.TXT=n"})
        QVERIFY2(listing.contains(outside), listing.join(' ').constData());
    QVERIFY2(streams.error.contains("another item stands where it was (error 76)"),
             qPrintable(streams.error));
    QVERIFY2(listing.contains("d:Top/a"), listing.join(' ').constData());
}

// A tree deeper than one system call can name: the walk goes down by its folders, and what is
// at the bottom is renamed like the rest.
void TestTerminalRun::walksATreeDeeperThanAPath()
{
    TempFolder temp;
    QVERIFY(temp.isValid());
    const DeepFolder deep(temp.pathBytes());
    QVERIFY(deep.isValid());
    QVERIFY(deep.makeFile("DEEP.TXT", "d"));
    QVERIFY(deep.makeFolder("BOTTOM"));
    runtime::NativeFileSystem files;
    CapturedStreams streams;
    QCOMPARE(terminal::runInTerminal(requestFor("lfdr", {temp.path()}), files, streams),
             terminal::EveryItemDone);
    QCOMPARE(deep.listing(), QByteArrayList({"d:bottom", "f:deep.txt=d"}));
    // The folders of the chain are in lower case already.
    QVERIFY2(streams.output.startsWith("2 renamed, ") &&
                 streams.output.endsWith(" unchanged, 0 kept, 0 failed\n"),
             qPrintable(streams.output));
    QCOMPARE(streams.error, QString());
}

// The plan of each item on the output, as the window's preview makes it, and not one change in
// the tree: inotify sees no name made, moved or removed and no file written.
void TestTerminalRun::dryRunPlansAndChangesNothing()
{
    TempFolder temp;
    QVERIFY2(temp.create({"d:Top", "d:Top/DCIM", "f:Top/DCIM/IMG_0001.JPG=i", "f:Top/A.TXT=a",
                          "f:Top/a.txt=b", "f:Top/RENFOLD.EXE=p", "f:Top/c.txt=c"}),
             qPrintable(temp.error()));
    const QByteArrayList before = temp.listing();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([&] { ::close(watch); });
    const uint32_t changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                             IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
    for (const char *folder : {"/Top", "/Top/DCIM"})
        QVERIFY(::inotify_add_watch(watch, (temp.pathBytes() + folder).constData(), changes) >= 0);

    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(NAMESMITH_PROGRAM), {"--dry-run", "-lfdr", temp.path() + "/Top"});
    QVERIFY(program.waitForFinished(60000));
    const QString top = temp.path() + "/Top";
    const QString expected =
        QStringLiteral("rename \"%1/DCIM/IMG_0001.JPG\" -> \"%1/DCIM/img_0001.jpg\"\n"
                       "fails \"%1/A.TXT\" -> \"%1/a.txt\": another item bears that name: "
                       "\"%1/a.txt\" (error 58)\n"
                       "unchanged \"%1/c.txt\"\n"
                       "unchanged \"%1/a.txt\"\n"
                       "kept \"%1/RENFOLD.EXE\": the program's own file\n"
                       "rename \"%1/DCIM\" -> \"%1/dcim\"\n"
                       "2 to rename, 2 unchanged, 1 kept, 1 would fail\n")
            .arg(top);
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    // The file pass meets the files in the folder's own order; compare the lines as a set.
    QStringList got = output.split(u'\n');
    QStringList want = expected.split(u'\n');
    QCOMPARE(got.takeLast(), QString());
    QCOMPARE(got.last(), want.at(want.size() - 2));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    want.removeAll(QString());
    QCOMPARE(got, want);
    QCOMPARE(program.exitCode(), terminal::SomeItemFailed);
    QCOMPARE(temp.listing(), before);
    char events[4096];
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    QCOMPARE(errno, EAGAIN);
}

// A volume mounted inside the tree is another file system: the walk does not go into it.
void TestTerminalRun::leavesOtherVolumesAlone()
{
    if (::geteuid() != 0)
        QSKIP("mounting a volume inside the tree needs root");
    TempFolder temp;
    QVERIFY2(temp.create({"d:Mount", "f:OUT.TXT=o"}), qPrintable(temp.error()));
    const QByteArray mountPoint = temp.pathBytes() + "/Mount";
    QVERIFY2(::mount("namesmith-test", mountPoint.constData(), "tmpfs", 0, "size=64k") == 0,
             qPrintable(qt_error_string(errno)));
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    QVERIFY(QFile(QString::fromLocal8Bit(mountPoint) + "/IN.TXT").open(QIODevice::WriteOnly));

    runtime::NativeFileSystem files;
    CapturedStreams streams;
    QCOMPARE(terminal::runInTerminal(requestFor("lfr", {temp.path()}), files, streams),
             terminal::EveryItemDone);
    QCOMPARE(QDir(QString::fromLocal8Bit(mountPoint)).entryList(QDir::Files),
             QStringList{"IN.TXT"});
    QVERIFY(QFile::exists(temp.path() + "/out.txt"));
}

// Run by a user who may not read one folder of the tree: that folder is named, its contents
// keep their names, and the rest of the tree goes on. As root the program runs as nobody.
void TestTerminalRun::skipsAFolderItCannotRead()
{
    TempFolder temp;
    QVERIFY2(temp.create({"d:Tree", "d:Tree/Locked", "f:Tree/Locked/IN.TXT=i", "d:Tree/Open",
                          "f:Tree/Open/IN.TXT=o"}),
             qPrintable(temp.error()));
    const QString tree = temp.path() + "/Tree";
    QStringList command{QStringLiteral(NAMESMITH_PROGRAM), "-l", "-f", "-r", tree};
    if (::geteuid() == 0) {
        for (const QString &path : {temp.path(), tree, tree + "/Open"})
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(tree + "/Open/IN.TXT").constData(), 0666) == 0);
        // From a copy that nobody may run: the build tree can be where only root goes.
        const QString copy = temp.path() + "/namesmith";
        QVERIFY(QFile::copy(QStringLiteral(NAMESMITH_PROGRAM), copy));
        QVERIFY(::chmod(QFile::encodeName(copy).constData(), 0755) == 0);
        command[0] = copy;
        command =
            QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    }
    QVERIFY(::chmod(QFile::encodeName(tree + "/Locked").constData(), 0300) == 0);
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    // Where the user may be: the suite's own working directory can be out of its reach.
    program.setWorkingDirectory(temp.path());
    program.start(command.takeFirst(), command);
    QVERIFY(program.waitForFinished(60000));
    QVERIFY(::chmod(QFile::encodeName(tree + "/Locked").constData(), 0700) == 0);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), terminal::SomeItemFailed);
    QVERIFY2(errors.contains(QStringLiteral("namesmith: Cannot read folder \"%1/Locked\": "
                                            "Permission denied (error 70)")
                                 .arg(tree)),
             qPrintable(errors));
    QVERIFY(QFile::exists(tree + "/Locked/IN.TXT"));
    QVERIFY(QFile::exists(tree + "/Open/in.txt"));
}

void TestTerminalRun::runsAsAProgramWithNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 is the temporary folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error"); // what the error stream must hold; "" for nothing
    QTest::addColumn<QByteArrayList>("after");

    const QByteArrayList before{"d:Sub", "f:A.TXT=a", "f:Sub/IN.TXT=i", "f:a.txt=b"};
    QTest::newRow("every item as asked: status 0")
        << QStringList{"--upper", "--folders", "%1"} << 0
        << "1 renamed, 0 unchanged, 0 kept, 0 failed\n"
        << "" << QByteArrayList{"d:SUB", "f:A.TXT=a", "f:SUB/IN.TXT=i", "f:a.txt=b"};
    QTest::newRow("short options, recursive, a failure: status 1")
        << QStringList{"-lfr", "%1"} << 1 << "1 renamed, 1 unchanged, 0 kept, 1 failed\n"
        << "namesmith: cannot rename \"%1/A.TXT\" to \"%1/a.txt\": another item bears that name"
        << QByteArrayList{"d:Sub", "f:A.TXT=a", "f:Sub/in.txt=i", "f:a.txt=b"};
    QTest::newRow("no case given: status 2, nothing touched")
        << QStringList{"--files", "%1"} << 2 << ""
        << "namesmith: give one of --lower and --upper" << before;
    QTest::newRow("both cases given: status 2") << QStringList{"-l", "-u", "-f", "%1"} << 2 << ""
                                                << "give one of --lower and --upper" << before;
    QTest::newRow("no pass given: status 2") << QStringList{"--lower", "%1"} << 2 << ""
                                             << "give --files, --folders or both" << before;
    QTest::newRow("no folder given: status 2") << QStringList{"--lower", "--files"} << 2 << ""
                                               << "give the folder to treat" << before;
    QTest::newRow("Qt's window options are no terminal options")
        << QStringList{"--lower", "--files", "-platform", "xcb", "%1"} << 2 << ""
        << "Unknown option 'platform'" << before;
}

void TestTerminalRun::runsAsAProgramWithNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QFETCH(QByteArrayList, after);

    TempFolder temp;
    QVERIFY2(temp.create({"d:Sub", "f:Sub/IN.TXT=i", "f:A.TXT=a", "f:a.txt=b"}),
             qPrintable(temp.error()));
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(NAMESMITH_PROGRAM), withFolder(arguments, temp.path()));
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(error.isEmpty() ? errors.isEmpty()
                             : errors.contains(QString(error).replace("%1", temp.path())),
             qPrintable(errors));
    QCOMPARE(program.exitCode(), status);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), output);
    QCOMPARE(temp.listing(), after);
}

QTEST_GUILESS_MAIN(TestTerminalRun)
#include "tst_terminalrun.moc"
