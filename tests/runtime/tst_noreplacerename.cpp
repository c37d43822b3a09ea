// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX steps of the two-step rename and the rename that never replaces, on real folders:
// ext4 (the temporary folder), exFAT through exfat-fuse, and the same exFAT through bindfs and
// through sshfs.

#include "runtime/namecodec.h"
#include "runtime/nativefilesystem.h"
#include "runtime/posix/noreplacerename.h"
#include "runtime/posix/twosteprename.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/exfatmount.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace runtime;
using runtime::posix::TemporaryNameRoom;

namespace {

constexpr qint64 ProcessId = 4242;

enum class Place
{
    Temp,
    Exfat,
    Bindfs,
    Sshfs,
};

const char *placeName(Place place)
{
    switch (place) {
    case Place::Temp:
        return "temp";
    case Place::Exfat:
        return "exfat";
    case Place::Bindfs:
        return "bindfs";
    case Place::Sshfs:
        return "sshfs";
    }
    return "";
}

QByteArray readAll(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<none>");
    QByteArray content(64, '\0');
    const ssize_t length = ::read(fd, content.data(), size_t(content.size()));
    ::close(fd);
    content.resize(length < 0 ? 0 : qsizetype(length));
    return content;
}

// Another program at work in the folder, as in the field: it makes a name with an exclusive
// create, writes to it, waits a moment and removes it again if it still holds what it wrote.
// Found holding anything else, its file was replaced.
class RacingProgram
{
public:
    explicit RacingProgram(QByteArray path) : m_path(std::move(path))
    {
        m_thread = std::thread([this] { loop(); });
    }
    ~RacingProgram() { stop(); }
    RacingProgram(const RacingProgram &) = delete;
    RacingProgram &operator=(const RacingProgram &) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int made() const { return m_made; }
    int replaced() const { return m_replaced; }

private:
    void loop()
    {
        while (!m_stop) {
            const int fd =
                ::open(m_path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            ++m_made;
            const bool written = ::write(fd, "other", 5) == 5;
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            if (written && readAll(m_path) == "other")
                ::unlink(m_path.constData());
            else
                ++m_replaced;
            // Done with the name for now, as a program is between two uses of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_made{0};
    std::atomic<int> m_replaced{0};
    std::thread m_thread;
};

} // namespace

Q_DECLARE_METATYPE(Place)

class TestNoReplaceRename : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void renameOntoAClaim_data();
    void renameOntoAClaim();
    void caseOnlyRenames_data();
    void caseOnlyRenames();
    void anotherProgramsFileIsNeverReplaced_data();
    void anotherProgramsFileIsNeverReplaced();
    void failedSecondStepPutsTheItemBackOnDisk();
    void temporaryNameLengthOnDisk_data();
    void temporaryNameLengthOnDisk();
    void killedBetweenTheSteps_data();
    void killedBetweenTheSteps();
    void tooLongAsFileSystemsSayIt_data();
    void tooLongAsFileSystemsSayIt();
    void plantedNamesAreOrdinaryNames_data();
    void plantedNamesAreOrdinaryNames();
    void hiddenOldNamesAreNoLeftovers_data();
    void hiddenOldNamesAreNoLeftovers();

private:
    std::unique_ptr<TempFolder> folderIn(Place place) const;
    QString unavailable(Place place) const;

    std::unique_ptr<ExfatMount> m_exfat;
    std::unique_ptr<ExfatMount> m_bindfs;
    std::unique_ptr<ExfatMount> m_sshfs;
};

void TestNoReplaceRename::initTestCase()
{
    m_exfat = std::make_unique<ExfatMount>();
    m_bindfs = std::make_unique<ExfatMount>(ExfatMount::Layer::Bindfs);
    m_sshfs = std::make_unique<ExfatMount>(ExfatMount::Layer::Sshfs);
}

void TestNoReplaceRename::cleanupTestCase()
{
    m_sshfs.reset();
    m_bindfs.reset();
    m_exfat.reset();
}

std::unique_ptr<TempFolder> TestNoReplaceRename::folderIn(Place place) const
{
    switch (place) {
    case Place::Temp:
        return std::make_unique<TempFolder>();
    case Place::Exfat:
        return m_exfat->isMounted() ? std::make_unique<TempFolder>(m_exfat->mountPoint()) : nullptr;
    case Place::Bindfs:
        return m_bindfs->isMounted() ? std::make_unique<TempFolder>(m_bindfs->mountPoint())
                                     : nullptr;
    case Place::Sshfs:
        return m_sshfs->isMounted() ? std::make_unique<TempFolder>(m_sshfs->mountPoint()) : nullptr;
    }
    return nullptr;
}

QString TestNoReplaceRename::unavailable(Place place) const
{
    switch (place) {
    case Place::Bindfs:
        return m_bindfs->unavailableReason();
    case Place::Sshfs:
        return m_sshfs->unavailableReason();
    default:
        return m_exfat->unavailableReason();
    }
}

// The way without the no-replace flag and without hard links, as exFAT through FUSE has it,
// taken on purpose on every file system: the new name is claimed first, and nothing that bore
// it is ever replaced, an empty folder included, which a plain rename would replace.
void TestNoReplaceRename::renameOntoAClaim_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArrayList>("after");

    for (const Place place : {Place::Temp, Place::Exfat, Place::Bindfs, Place::Sshfs}) {
        const auto row = [place](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", placeName(place), name) << place;
        };
        row("a file to a free name")
            << QByteArrayList{"f:From=x"} << QByteArray("To") << 0 << QByteArrayList{"f:To=x"};
        row("a file to a taken name: refused, both kept")
            << QByteArrayList{"f:From=x", "f:To=y"} << QByteArray("To") << EEXIST
            << QByteArrayList{"f:From=x", "f:To=y"};
        row("a folder to a free name")
            << QByteArrayList{"d:From", "f:From/in=i"} << QByteArray("To") << 0
            << QByteArrayList{"d:To", "f:To/in=i"};
        row("a folder to an empty folder's name: refused, both kept")
            << QByteArrayList{"d:From", "d:To"} << QByteArray("To") << EEXIST
            << QByteArrayList{"d:From", "d:To"};
        row("a file to a folder's name: refused, both kept")
            << QByteArrayList{"f:From=x", "d:To"} << QByteArray("To") << EEXIST
            << QByteArrayList{"d:To", "f:From=x"};
        if (place == Place::Temp) {
            row("a link to a free name, the link itself moved")
                << QByteArrayList{"f:target=t", "l:From->target"} << QByteArray("To") << 0
                << QByteArrayList{"f:target=t", "l:To->target"};
        }
    }
}

void TestNoReplaceRename::renameOntoAClaim()
{
    QFETCH(Place, place);
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArray, to);
    QFETCH(int, error);
    QFETCH(QByteArrayList, after);

    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(unavailable(place)));
    QVERIFY2(folder->create(setup), qPrintable(folder->error()));
    posix::NoReplaceSupport support;
    support.flagRefused = true;
    support.linkRefused = true;
    const QByteArray prefix = folder->pathBytes() + '/';
    QCOMPARE(posix::renameNoReplace(AT_FDCWD, prefix + "From", prefix + to, support), error);
    QCOMPARE(folder->listing(), after);
}

// Whole runs of the native file system, case probe included: over a second FUSE layer, the
// probe's look-up of a name's other case form left an entry that made that form look taken
// when the rename went there, and every such rename failed with 58.
void TestNoReplaceRename::caseOnlyRenames_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QByteArray>("newName");
    QTest::addColumn<QByteArrayList>("after");

    for (const Place place : {Place::Temp, Place::Exfat, Place::Bindfs, Place::Sshfs}) {
        const auto row = [place](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", placeName(place), name) << place;
        };
        row("a file in upper case lowered")
            << QByteArray("f:IMG_0001.JPG=1") << QByteArray("IMG_0001.JPG")
            << QByteArray("img_0001.jpg") << QByteArrayList{"f:img_0001.jpg=1"};
        row("a folder in upper case lowered") << QByteArray("d:DCIM") << QByteArray("DCIM")
                                              << QByteArray("dcim") << QByteArrayList{"d:dcim"};
        row("a file in mixed case raised")
            << QByteArray("f:ReadMe.txt=r") << QByteArray("ReadMe.txt") << QByteArray("README.TXT")
            << QByteArrayList{"f:README.TXT=r"};
        row("a name of one letter lowered")
            << QByteArray("f:A=a") << QByteArray("A") << QByteArray("a") << QByteArrayList{"f:a=a"};
    }
}

void TestNoReplaceRename::caseOnlyRenames()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, oldName);
    QFETCH(QByteArray, newName);
    QFETCH(QByteArrayList, after);

    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(unavailable(place)));
    QVERIFY2(folder->create({entry}), qPrintable(folder->error()));
    NativeFileSystem files;
    // By full path, as the folder pass renames, and by bare name, as the file pass does.
    const QString prefix = folder->path() + QLatin1Char('/');
    QVERIFY_THROWS_NO_EXCEPTION(
        files.renameItem(prefix + decodeName(oldName), prefix + decodeName(newName)));
    QCOMPARE(folder->listing(), after);
    files.setWorkingDirectory(folder->path());
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(decodeName(newName), decodeName(oldName)));
    QCOMPARE(folder->listing(), QByteArrayList{entry});
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestNoReplaceRename::anotherProgramsFileIsNeverReplaced_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<int>("tries");
    QTest::addColumn<bool>("mustMeet"); // the other program gets in at least once
    QTest::newRow("exfat") << Place::Exfat << 60 << true;
    // Through bindfs the other program rarely finds the moment; its file must be safe all the
    // same when it does.
    QTest::newRow("bindfs") << Place::Bindfs << 200 << false;
}

// Another program makes readme.txt again and again while the user's README.TXT is lowered:
// on exFAT that name is free only while the item is under its temporary name. Each try
// either renames or fails with 58; the other program's file is never replaced, and the
// user's file is never left under a temporary name.
void TestNoReplaceRename::anotherProgramsFileIsNeverReplaced()
{
    QFETCH(Place, place);
    QFETCH(int, tries);
    QFETCH(bool, mustMeet);
    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(unavailable(place)));
    QVERIFY2(folder->create({"f:README.TXT=user-data"}), qPrintable(folder->error()));
    const QString prefix = folder->path() + QLatin1Char('/');
    const QByteArray bytesPrefix = folder->pathBytes() + '/';
    NativeFileSystem files;
    RacingProgram other(bytesPrefix + "readme.txt");
    int clashes = 0;
    QString current = QStringLiteral("README.TXT");
    for (int attempt = 0; attempt < tries; ++attempt) {
        const QString target = current == QLatin1String("README.TXT")
                                   ? QStringLiteral("readme.txt")
                                   : QStringLiteral("README.TXT");
        const std::optional<RuntimeError> failure =
            errorOf([&] { files.renameItem(prefix + current, prefix + target); });
        if (failure) {
            QVERIFY2(failure->number() == errors::FileAlreadyExists,
                     qPrintable(failure->description()));
            ++clashes;
        } else {
            current = target;
        }
    }
    other.stop();
    QCOMPARE(other.replaced(), 0);
    if (mustMeet)
        QVERIFY2(other.made() > 0, "the other program never got in");
    const QByteArrayList listing = folder->listing();
    QVERIFY2(listing.contains("f:" + encodeName(current) + "=user-data"),
             listing.join(", ").constData());
    for (const QByteArray &entry : listing)
        QVERIFY2(!entry.contains("namesmith-renaming-"), entry.constData());
    qInfo("%d of %d tries met the other program's file, which it made %d times", clashes, tries,
          other.made());
}

// Whatever fails after the first step, the item ends under its old name with its contents,
// and no temporary name is left.
void TestNoReplaceRename::failedSecondStepPutsTheItemBackOnDisk()
{
    TempFolder folder;
    QVERIFY2(folder.create({"f:ReadMe=contents"}), qPrintable(folder.error()));
    posix::NoReplaceSupport support;
    int call = 0;
    posix::TwoStepRename rename(
        [&](const QByteArray &from, const QByteArray &to) {
            return ++call == 2 ? ENOSPC : posix::renameNoReplace(AT_FDCWD, from, to, support);
        },
        ProcessId);
    TemporaryNameRoom room;
    room.reportedLimit = NAME_MAX;
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run(folder.pathBytes() + '/', "ReadMe", "README", QStringLiteral("ReadMe"),
                   QStringLiteral("README"), room);
    });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::DiskFull);
    QCOMPARE(call, 3);
    QCOMPARE(folder.listing(), QByteArrayList{"f:ReadMe=contents"});
}

// Two renames in one folder, each rename's steps counted: ext4 takes 255 bytes and refuses
// more; exFAT, which reports 255, takes 255 UTF-16 units.
void TestNoReplaceRename::temporaryNameLengthOnDisk_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("oldName"); // two files, this name and "2" before it
    QTest::addColumn<QList<int>>("steps");   // how many each rename took
    QTest::addColumn<bool>("whole");         // the temporary names kept the old names whole

    const QByteArray zhe = "\xD0\x96";
    QTest::newRow("ext4: 250 bytes cut; the second rename tries no name too long first")
        << Place::Temp << QByteArray(250, 'a') << QList<int>{3, 2} << false;
    QTest::newRow("exfat: 300 bytes kept whole")
        << Place::Exfat << "Long" + zhe.repeated(146) + ".txt" << QList<int>{2, 2} << true;
    QTest::newRow("bindfs: 300 bytes kept whole")
        << Place::Bindfs << "Long" + zhe.repeated(146) + ".txt" << QList<int>{2, 2} << true;
    // sshfs answers a name too long for the volume with EBADMSG.
    QTest::newRow("sshfs: 250 bytes cut, though sshfs says EBADMSG")
        << Place::Sshfs << QByteArray(250, 'a') << QList<int>{3, 2} << false;
}

void TestNoReplaceRename::temporaryNameLengthOnDisk()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, oldName);
    QFETCH(QList<int>, steps);
    QFETCH(bool, whole);

    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(unavailable(place)));
    const QList<QByteArray> names = {oldName, "2" + oldName.mid(1)};
    QVERIFY2(folder->create({"f:" + names[0] + "=1", "f:" + names[1] + "=2"}),
             qPrintable(folder->error()));
    const QByteArray prefix = folder->pathBytes() + '/';
    posix::NoReplaceSupport support;
    QList<QByteArray> tries;
    int calls = 0;
    posix::TwoStepRename rename(
        [&](const QByteArray &from, const QByteArray &to) {
            ++calls;
            if (names.contains(from.mid(prefix.size())))
                tries.append(to.mid(prefix.size()));
            return posix::renameNoReplace(AT_FDCWD, from, to, support);
        },
        ProcessId);
    TemporaryNameRoom room;
    room.reportedLimit = ::pathconf(folder->pathBytes().constData(), _PC_NAME_MAX);
    QCOMPARE(room.reportedLimit, qsizetype(NAME_MAX));
    QList<int> counted;
    for (const QByteArray &name : names) {
        const int before = calls;
        tries.clear();
        QVERIFY_THROWS_NO_EXCEPTION(
            rename.run(prefix, name, name + "-new", QString(), QString(), room));
        counted.append(calls - before);
        // The step that took the item: the last of those from its old name.
        QVERIFY(!tries.isEmpty());
        QCOMPARE(tries.last().endsWith('-' + name), whole);
    }
    QCOMPARE(counted, steps);
    QCOMPARE(folder->listing(),
             (QByteArrayList{"f:" + names[1] + "-new=2", "f:" + names[0] + "-new=1"}));
}

// A run killed between the two steps leaves its item under the temporary name; the next run
// that meets it gives it its whole old name back and converts that. exFAT takes 255 UTF-16
// units: an old name of up to 228 fits whole beside the head, a longer one is cut, and without
// a record of it its item keeps the temporary name (75).
void TestNoReplaceRename::killedBetweenTheSteps_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("ascii"); // else Cyrillic, two bytes a letter
    QTest::addColumn<int>("error");
    for (const int units : {1, 100, 228, 229, 255}) {
        QTest::addRow("exfat: %d Cyrillic letters", units)
            << Place::Exfat << units << false
            << (units <= 228 ? 0 : int(errors::PathFileAccessError));
    }
    // 255 bytes, a whole name that fills the limit: once refused as possibly cut.
    QTest::addRow("exfat: 228 ASCII letters") << Place::Exfat << 228 << true << 0;
    QTest::addRow("temp: 100 Cyrillic letters") << Place::Temp << 100 << false << 0;
    QTest::addRow("temp: 228 ASCII letters") << Place::Temp << 228 << true << 0;
}

void TestNoReplaceRename::killedBetweenTheSteps()
{
    QFETCH(Place, place);
    QFETCH(int, units);
    QFETCH(bool, ascii);
    QFETCH(int, error);
    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(unavailable(place)));
    // 228 Cyrillic letters are 456 bytes, far beyond NAME_MAX, which exFAT takes.
    const QString oldName = QString(units, ascii ? QChar(u'X') : QChar(0x0436));
    const QByteArray oldBytes = encodeName(oldName);
    QVERIFY2(folder->create({"f:" + oldBytes + "=kept"}), qPrintable(folder->error()));
    const QByteArray prefix = folder->pathBytes() + '/';

    const pid_t child = ::fork();
    if (child == 0) {
        posix::NoReplaceSupport support;
        // Killed as the second step starts: the first one that leaves a temporary name. The
        // process number in the name is a fixed one, so that the head's length is known; no
        // such copy of this program runs.
        posix::TwoStepRename rename(
            [&](const QByteArray &from, const QByteArray &to) {
                if (from.contains("namesmith-renaming-"))
                    ::kill(::getpid(), SIGKILL);
                return posix::renameNoReplace(AT_FDCWD, from, to, support);
            },
            ProcessId);
        TemporaryNameRoom room;
        room.reportedLimit = NAME_MAX;
        rename.run(prefix, oldBytes, encodeName(oldName.toUpper()), QString(), QString(), room);
        ::_exit(0);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    const QByteArrayList stranded = folder->listing();
    QCOMPARE(stranded.size(), qsizetype(1));
    const QByteArray temporary = stranded.first().mid(2, stranded.first().indexOf('=') - 2);
    QVERIFY2(temporary.startsWith("namesmith-renaming-4242-00"), temporary.constData());

    // The next run lowers the folder's names: it meets the temporary name.
    NativeFileSystem files;
    const QString shown = folder->path() + QLatin1Char('/') + decodeName(temporary);
    const std::optional<RuntimeError> failure =
        errorOf([&] { files.renameItem(shown, shown.toLower()); });
    QCOMPARE(failure ? failure->number() : 0, error);
    const QByteArray expected =
        error == 0 ? "f:" + encodeName(oldName.toLower()) + "=kept" : stranded.first();
    QCOMPARE(folder->listing(), QByteArrayList{expected});
}

// The errors that file systems give for a name too long for them: the kernel's ENAMETOOLONG
// (ext4, exfat-fuse, ntfs-3g, bindfs pass it on), sshfs's EBADMSG. Either makes the first step
// try a shorter temporary name; another error is the rename's own.
void TestNoReplaceRename::tooLongAsFileSystemsSayIt_data()
{
    QTest::addColumn<int>("refusal"); // the first step's answer to the whole old name
    QTest::addColumn<int>("tries");
    QTest::addColumn<int>("error");
    QTest::newRow("ENAMETOOLONG: a shorter name") << int(ENAMETOOLONG) << 2 << 0;
    QTest::newRow("sshfs's EBADMSG: a shorter name") << int(EBADMSG) << 2 << 0;
    QTest::newRow("EIO: the rename's error, nothing else tried")
        << int(EIO) << 1 << int(errors::DiskNotReady);
}

void TestNoReplaceRename::tooLongAsFileSystemsSayIt()
{
    QFETCH(int, refusal);
    QFETCH(int, tries);
    QFETCH(int, error);
    const QByteArray oldName(240, 'a');
    QByteArrayList firstSteps;
    posix::TwoStepRename rename(
        [&](const QByteArray &from, const QByteArray &to) {
            if (from != "dir/" + oldName)
                return 0;
            firstSteps.append(to);
            return firstSteps.size() == 1 ? refusal : 0;
        },
        ProcessId);
    TemporaryNameRoom room;
    room.reportedLimit = NAME_MAX;
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run("dir/", oldName, QByteArray(240, 'A'), QStringLiteral("old"),
                   QStringLiteral("new"), room);
    });
    QCOMPARE(failure ? failure->number() : 0, error);
    QCOMPARE(firstSteps.size(), qsizetype(tries));
    if (tries > 1) {
        QVERIFY2(firstSteps.last().size() <= NAME_MAX + 4, firstSteps.last().constData());
        QVERIFY(posix::TwoStepRename::parseTemporaryName(firstSteps.last().mid(4))->mayBeCutShort);
    }
}

// Names planted in a shared folder to look like a killed run's: given "back", they would make
// a visible item hidden, convert a temporary name, or name a file as the program's own. Each
// is an ordinary name, converted as a whole.
void TestNoReplaceRename::plantedNamesAreOrdinaryNames_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("name");
    for (const Place place : {Place::Temp, Place::Exfat}) {
        for (const char *name : {"namesmith-renaming-1-0-.bashrc",
                                 "namesmith-renaming-3-0-namesmith-renaming-4-0-Inner.TXT",
                                 "namesmith-renaming-2-0-RENFOLD.EXE"})
            QTest::addRow("%s: %s", placeName(place), name) << place << QByteArray(name);
    }
}

void TestNoReplaceRename::plantedNamesAreOrdinaryNames()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, name);
    const std::unique_ptr<TempFolder> folder = folderIn(place);
    if (!folder)
        QSKIP(qPrintable(unavailable(place)));
    QVERIFY2(folder->create({"f:" + name + "=planted"}), qPrintable(folder->error()));
    NativeFileSystem files;
    const QString path = folder->path() + QLatin1Char('/') + decodeName(name);
    QVERIFY_THROWS_NO_EXCEPTION(files.renameItem(path, path.toUpper()));
    QCOMPARE(folder->listing(), QByteArrayList{"f:" + name.toUpper() + "=planted"});
}

// A dot-name is hidden, and a run never renames a hidden item: restored, the planted name
// would make a visible item hidden.
void TestNoReplaceRename::hiddenOldNamesAreNoLeftovers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("leftover");
    QTest::newRow("a dot-name") << QByteArray("namesmith-renaming-1-0-.bashrc") << false;
    QTest::newRow("a cut dot-name") << QByteArray("namesmith-renaming-1-0+.bash") << false;
    QTest::newRow("a dot inside") << QByteArray("namesmith-renaming-1-0-notes.txt") << true;
}

void TestNoReplaceRename::hiddenOldNamesAreNoLeftovers()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, leftover);
    QCOMPARE(posix::TwoStepRename::parseTemporaryName(name).has_value(), leftover);
}

QTEST_GUILESS_MAIN(TestNoReplaceRename)
#include "tst_noreplacerename.moc"
