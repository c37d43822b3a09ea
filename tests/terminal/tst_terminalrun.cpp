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

#include <functional>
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

// Another user at work in the tree: when the run of one folder begins, before the run opens
// it, they act once, somewhere in the tree.
class ActingFileSystem : public runtime::ForwardingFileSystem
{
public:
    ActingFileSystem(runtime::FileSystem &files, QString trigger, std::function<bool()> act)
        : ForwardingFileSystem(files), m_trigger(std::move(trigger)), m_act(std::move(act))
    {
    }

    void beginRun(const runtime::ListedFolder &folder) override
    {
        if (!done && folder.path.endsWith(m_trigger))
            done = m_act();
        ForwardingFileSystem::beginRun(folder);
    }

    bool done = false;

private:
    QString m_trigger;
    std::function<bool()> m_act;
};

// The folder at swapped moved aside (to swapped.real), and in its place a link to target or,
// where target is empty, a new folder with a file NEW.TXT. A target ending in "=MOVED" names
// where the folder itself is moved to, out of the tree, and the link leads to it there.
bool swapFolder(const QByteArray &swapped, const QByteArray &target)
{
    if (target.endsWith("=MOVED")) {
        const QByteArray movedTo = target.chopped(6);
        return ::rename(swapped.constData(), movedTo.constData()) == 0 &&
               ::symlink(movedTo.constData(), swapped.constData()) == 0;
    }
    if (::rename(swapped.constData(), (swapped + ".real").constData()) != 0)
        return false;
    if (!target.isEmpty())
        return ::symlink(target.constData(), swapped.constData()) == 0;
    QFile file(QString::fromLocal8Bit(swapped + "/NEW.TXT"));
    return ::mkdir(swapped.constData(), 0755) == 0 && file.open(QIODevice::WriteOnly) &&
           file.write("n") == 1;
}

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
    void runsOnWhatIsThereAtItsRun_data();
    void runsOnWhatIsThereAtItsRun();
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
    QTest::addColumn<QByteArray>("swapped");
    QTest::addColumn<QByteArray>("target");        // what the link put there leads to; "": a folder
    QTest::addColumn<QByteArrayList>("untouched"); // as the run leaves the names above them
    QTest::addColumn<QString>("refusal");          // what the error stream must hold

    const QString replaced = QStringLiteral("another item stands where it was (error 76)");
    const QString notTheListed = QStringLiteral("another item stands at its path (error 76)");
    // The tree is walked A, then B and what is below it, then Top itself.
    QTest::newRow("before the walk goes into the folder")
        << "/Top/A" << QByteArray("/Top/B") << QByteArray("/Outside")
        << QByteArrayList{"f:Top/b.real/Inner/X.TXT=x"} << replaced;
    QTest::newRow("after the walk read it, before its own run")
        << "/Top/B/Inner" << QByteArray("/Top/B") << QByteArray("/Outside") << QByteArrayList{}
        << replaced;
    // Inner holds no folder to go into, so the walk's read of it is its run's folder list: the
    // run still opens the folder itself and finds another item there.
    QTest::newRow("a folder with nothing below, at its own run's start, for a link")
        << "/Top/B/Inner" << QByteArray("/Top/B/Inner") << QByteArray("/Outside")
        << QByteArrayList{"f:Top/b/inner.real/X.TXT=x"} << notTheListed;
    QTest::newRow("a folder with nothing below, at its own run's start, for another folder")
        << "/Top/B/Inner" << QByteArray("/Top/B/Inner") << QByteArray()
        << QByteArrayList{"f:Top/b/inner.real/X.TXT=x", "f:Top/b/inner/NEW.TXT=n"} << notTheListed;
    // The same folder, moved out of the tree with a link left in its place (or in the place of
    // a folder above it): by identity it is still the one the walk found, but no longer inside
    // the folder given.
    const QString movedOut = QStringLiteral("it is no longer inside the folder given (error 76)");
    QTest::newRow("a folder above, moved out with a link left, before a folder below runs")
        << "/Top/B/Inner" << QByteArray("/Top/B") << QByteArray("/Moved=MOVED")
        << QByteArrayList{"f:Moved/Inner/X.TXT=x", "d:Moved/Inner"} << movedOut;
    QTest::newRow("a folder, moved out with a link left, before the walk goes into it")
        << "/Top/A" << QByteArray("/Top/B") << QByteArray("/Moved=MOVED")
        << QByteArrayList{"f:Moved/Inner/X.TXT=x", "d:Moved/Inner"} << replaced;
}

// A folder of the tree swapped for a link to another folder, or for another folder, while the
// walk is under way: the walk neither goes into what is there now nor runs there; the rest of
// the tree goes on.
void TestTerminalRun::walksOnlyTheTreeItFound()
{
    QFETCH(QString, trigger);
    QFETCH(QByteArray, swapped);
    QFETCH(QByteArray, target);
    QFETCH(QByteArrayList, untouched);
    QFETCH(QString, refusal);

    TempFolder temp;
    QVERIFY2(temp.create({"d:Top", "d:Top/A", "d:Top/B", "d:Top/B/Inner", "f:Top/B/Inner/X.TXT=x",
                          "d:Outside", "d:Outside/Deep", "f:Outside/Deep/SECRET.TXT=s",
                          "f:Outside/NOTES.TXT=n"}),
             qPrintable(temp.error()));
    runtime::NativeFileSystem native;
    const QByteArray base = temp.pathBytes();
    ActingFileSystem files(native, trigger, [&] {
        return swapFolder(base + swapped, target.isEmpty() ? QByteArray() : base + target);
    });
    CapturedStreams streams;
    QCOMPARE(terminal::runInTerminal(requestFor("lfdr", {temp.path() + "/Top"}), files, streams),
             terminal::SomeItemFailed);
    QVERIFY(files.done);
    const QByteArrayList listing = temp.listing();
    for (const QByteArray &kept :
         untouched + QByteArrayList{"d:Outside/Deep", "f:Outside/Deep/SECRET.TXT=s",
                                    "f:Outside/NOTES.TXT=n"})
        QVERIFY2(listing.contains(kept), listing.join(' ').constData());
    QVERIFY2(streams.error.contains(refusal), qPrintable(streams.error));
    QVERIFY2(listing.contains("d:Top/a"), listing.join(' ').constData());
}

void TestTerminalRun::runsOnWhatIsThereAtItsRun_data()
{
    QTest::addColumn<QString>("trigger"); // whose run's start the items come at
    QTest::addColumn<QByteArrayList>("added");
    QTest::addColumn<QByteArrayList>("expected"); // among the listing afterwards

    // The tree is walked A, then B/Inner, B, then Top itself; Top was read before A ran.
    QTest::newRow("a file added above while a folder below runs is renamed")
        << "/Top/A" << QByteArrayList{"f:Top/LATE.TXT=l"} << QByteArrayList{"f:Top/late.txt=l"};
    QTest::newRow("a folder added above then is renamed, not gone into")
        << "/Top/A" << QByteArrayList{"d:Top/LATEDIR", "f:Top/LATEDIR/IN.TXT=i"}
        << QByteArrayList{"d:Top/latedir", "f:Top/latedir/IN.TXT=i"};
    // Inner holds no folder to go into: its folder list is the walk's read, its files are not.
    QTest::newRow("a file added to a folder with nothing below, at its run's start, is renamed")
        << "/Top/B/Inner" << QByteArrayList{"f:Top/B/Inner/LATE.TXT=l"}
        << QByteArrayList{"f:Top/b/inner/late.txt=l", "f:Top/b/inner/x.txt=x"};
    QTest::newRow("a folder added there then keeps its name, as the list was read before")
        << "/Top/B/Inner" << QByteArrayList{"d:Top/B/Inner/LATEDIR"}
        << QByteArrayList{"d:Top/b/inner/LATEDIR", "f:Top/b/inner/x.txt=x"};
}

// Items another user adds during the walk: a folder's run treats what the folder holds when
// that run begins, as a run started from the window over it then would.
void TestTerminalRun::runsOnWhatIsThereAtItsRun()
{
    QFETCH(QString, trigger);
    QFETCH(QByteArrayList, added);
    QFETCH(QByteArrayList, expected);

    TempFolder temp;
    QVERIFY2(temp.create({"d:Top", "d:Top/A", "d:Top/B", "d:Top/B/Inner", "f:Top/B/Inner/X.TXT=x"}),
             qPrintable(temp.error()));
    runtime::NativeFileSystem native;
    ActingFileSystem files(native, trigger, [&] { return temp.create(added); });
    CapturedStreams streams;
    QCOMPARE(terminal::runInTerminal(requestFor("lfdr", {temp.path() + "/Top"}), files, streams),
             terminal::EveryItemDone);
    QVERIFY(files.done);
    QCOMPARE(streams.error, QString());
    const QByteArrayList listing = temp.listing();
    for (const QByteArray &entry : expected)
        QVERIFY2(listing.contains(entry), listing.join(' ').constData());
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
