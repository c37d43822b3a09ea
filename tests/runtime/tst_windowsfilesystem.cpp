// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the platform layer: the two-step rename through its seam (a rename step
// that answers as scripted), the native file system's renames and listings on real folders,
// and the error numbers that Windows' errors map to.

#include "runtime/folderentries.h"
#include "runtime/nativefilesystem.h"
#include "runtime/runtimeerror.h"
#include "runtime/systemerror.h"
#include "runtime/windows/errormap.h"
#include "runtime/windows/twosteprename.h"
#include "support/errorof.h"
#include "support/filecontents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>
#include <windows.h>

using namespace runtime;
using runtime::windows::TwoStepRename;

namespace {

constexpr qint64 ProcessId = 4242;

struct StepCall
{
    QString from;
    QString to;
};

// Answers each step with the next scripted error (0 once the script is used up) and records
// the calls.
class ScriptedSteps
{
public:
    explicit ScriptedSteps(QList<int> results) : m_results(std::move(results)) {}

    TwoStepRename::Step step()
    {
        return [this](const QString &from, const QString &to) {
            m_calls.append({from, to});
            return m_results.isEmpty() ? 0ul : static_cast<unsigned long>(m_results.takeFirst());
        };
    }
    const QList<StepCall> &calls() const { return m_calls; }

private:
    QList<int> m_results;
    QList<StepCall> m_calls;
};

QString stepsText(const QList<StepCall> &calls)
{
    QStringList steps;
    for (const StepCall &call : calls)
        steps.append(call.from + " -> " + call.to);
    return steps.join("; ");
}

unsigned long moveNoReplace(const QString &from, const QString &to)
{
    if (::MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                      QDir::toNativeSeparators(to).toStdWString().c_str(), 0))
        return 0;
    return ::GetLastError();
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TestWindowsFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void temporaryNameFitsTheLimit_data();
    void temporaryNameFitsTheLimit();
    void otherNamesAreNoTemporaryNames_data();
    void otherNamesAreNoTemporaryNames();
    void failedSecondStepPutsTheItemBackOnDisk();

    void caseOnlyRenameTakesTheNewSpelling_data();
    void caseOnlyRenameTakesTheNewSpelling();
    void renameNeverReplaces();
    void forbiddenCharactersAreRefused_data();
    void forbiddenCharactersAreRefused();
    void namesEndingInADotOrSpaceAreRefused_data();
    void namesEndingInADotOrSpaceAreRefused();
    void renameBeyondMaxPath();
    void ownExecutableOnlyInItsOwnFolder();
    void listingHidesByAttributeAlone_data();
    void listingHidesByAttributeAlone();
    void errorsMapToThePosixNumbers_data();
    void errorsMapToThePosixNumbers();

private:
    QString m_savedDirectory;
    std::optional<QTemporaryDir> m_temp;
    QString m_folder;
};

void TestWindowsFileSystem::init()
{
    m_savedDirectory = QDir::currentPath();
    m_temp.emplace();
    QVERIFY(m_temp->isValid());
    m_folder = m_temp->path();
}

void TestWindowsFileSystem::cleanup()
{
    QVERIFY(QDir::setCurrent(m_savedDirectory));
    m_temp.reset();
}

void TestWindowsFileSystem::steps_data()
{
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QString>("expectedSteps");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("descriptionHolds");

    const QString temp0 = "dir/namesmith-renaming-4242-0-ReadMe";
    const QString temp1 = "dir/namesmith-renaming-4242-1-ReadMe";
    const QString putBack = "; " + temp0 + " -> dir/ReadMe";
    QTest::newRow("both steps succeed")
        << QList<int>{} << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README" << 0
        << QString();
    QTest::newRow("taken temporary name: the next counter")
        << QList<int>{ERROR_ALREADY_EXISTS}
        << "dir/ReadMe -> " + temp0 + "; dir/ReadMe -> " + temp1 + "; " + temp1 + " -> dir/README"
        << 0 << QString();
    QTest::newRow("temporary name taken as a file: the next counter too")
        << QList<int>{ERROR_FILE_EXISTS}
        << "dir/ReadMe -> " + temp0 + "; dir/ReadMe -> " + temp1 + "; " + temp1 + " -> dir/README"
        << 0 << QString();
    QTest::newRow("first step fails: nothing else is tried")
        << QList<int>{ERROR_FILE_NOT_FOUND} << "dir/ReadMe -> " + temp0 << int(errors::FileNotFound)
        << QStringLiteral("Cannot rename \"dir\\ReadMe\" to");
    QTest::newRow("second step finds another item: put back, 58")
        << QList<int>{0, ERROR_ALREADY_EXISTS}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README" + putBack
        << int(errors::FileAlreadyExists) << QStringLiteral("another item already bears that name");
    QTest::newRow("second step refused: put back, its own error")
        << QList<int>{0, ERROR_ACCESS_DENIED}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README" + putBack
        << int(errors::PermissionDenied) << QStringLiteral("\"dir\\README\"");
    QTest::newRow("put back fails too: the error names the temporary name")
        << QList<int>{0, ERROR_NOT_READY, ERROR_WRITE_PROTECT}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README" + putBack
        << int(errors::DiskNotReady) << "\"" + QDir::toNativeSeparators(temp0) + "\"";
}

void TestWindowsFileSystem::steps()
{
    QFETCH(QList<int>, results);
    QFETCH(QString, expectedSteps);
    QFETCH(int, error);
    QFETCH(QString, descriptionHolds);

    ScriptedSteps script(results);
    TwoStepRename rename(script.step(), ProcessId);
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run("dir/", "ReadMe", "README", QStringLiteral("dir/ReadMe"),
                   QStringLiteral("dir/README"));
    });
    QCOMPARE(stepsText(script.calls()), expectedSteps);
    QCOMPARE(failure ? failure->number() : 0, error);
    if (failure)
        QVERIFY2(failure->description().contains(descriptionHolds),
                 qPrintable(failure->description()));
}

void TestWindowsFileSystem::temporaryNameFitsTheLimit_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("expected");

    const QString head = "namesmith-renaming-4242-7-";
    const QString cutHead = "namesmith-renaming-4242-7+";
    QTest::newRow("short name kept whole") << QString("ReadMe.txt") << head + "ReadMe.txt";
    QTest::newRow("long name cut at 255 code units, marked as cut")
        << QString(255, u'a') << cutHead + QString(255 - head.size(), u'a');
    // 26 code units of head leave 229, an odd number: the cut must not split a pair.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("long name cut before a surrogate pair, not inside it")
        << pair.repeated(120) << cutHead + pair.repeated(114);
}

void TestWindowsFileSystem::temporaryNameFitsTheLimit()
{
    QFETCH(QString, original);
    QFETCH(QString, expected);
    const QString name = TwoStepRename::temporaryName(ProcessId, 7, original);
    QCOMPARE(name, expected);
    QVERIFY(name.size() <= 255);
    // What the name tells is what went into it.
    const std::optional<TwoStepRename::Leftover> leftover = TwoStepRename::parseTemporaryName(name);
    QVERIFY(leftover);
    QCOMPARE(leftover->processId, ProcessId);
    QVERIFY(original.startsWith(leftover->originalName));
    QCOMPARE(leftover->mayBeCutShort, leftover->originalName != original);
}

void TestWindowsFileSystem::otherNamesAreNoTemporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a plain name") << "ReadMe.txt";
    QTest::newRow("the prefix alone") << "namesmith-renaming-";
    QTest::newRow("no counter") << "namesmith-renaming-42-ReadMe.txt";
    QTest::newRow("a process id that is no number") << "namesmith-renaming-4x2-0-ReadMe.txt";
    QTest::newRow("no original name") << "namesmith-renaming-42-0-";
    QTest::newRow("the original name a dot") << "namesmith-renaming-42-0-.";
}

void TestWindowsFileSystem::otherNamesAreNoTemporaryNames()
{
    QFETCH(QString, name);
    QVERIFY(!TwoStepRename::parseTemporaryName(name));
}

// The same on a real folder: whatever fails after the first step, the item ends under its old
// name with its contents, and no temporary name is left.
void TestWindowsFileSystem::failedSecondStepPutsTheItemBackOnDisk()
{
    QVERIFY(writeFile(m_folder + "/ReadMe", "contents"));
    int call = 0;
    TwoStepRename rename(
        [&](const QString &from, const QString &to) {
            return ++call == 2 ? static_cast<unsigned long>(ERROR_DISK_FULL)
                               : moveNoReplace(from, to);
        },
        ProcessId);
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run(m_folder + '/', "ReadMe", "README", QStringLiteral("ReadMe"),
                   QStringLiteral("README"));
    });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::DiskFull);
    QCOMPARE(call, 3);
    QCOMPARE(namesIn(m_folder), QStringList{"ReadMe"});
    QCOMPARE(readFile(m_folder + "/ReadMe"), QByteArray("contents"));
}

void TestWindowsFileSystem::caseOnlyRenameTakesTheNewSpelling_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("bareNames"); // in the working directory rather than by full path

    QTest::newRow("file by path") << false << false;
    QTest::newRow("folder by path") << true << false;
    QTest::newRow("file by bare name") << false << true;
    QTest::newRow("folder by bare name") << true << true;
}

// Whether the disk renames in place (NTFS) or a direct rename changes nothing (Wine, some
// shares), the item ends under the new spelling with its contents, and nothing else is left.
void TestWindowsFileSystem::caseOnlyRenameTakesTheNewSpelling()
{
    QFETCH(bool, folder);
    QFETCH(bool, bareNames);
    if (folder) {
        QVERIFY(QDir(m_folder).mkdir("Photos 2024"));
        QVERIFY(writeFile(m_folder + "/Photos 2024/Inner.JPG", "inner"));
    } else {
        QVERIFY(writeFile(m_folder + "/Photos 2024", "contents"));
    }
    NativeFileSystem files;
    QString prefix;
    if (bareNames)
        files.setWorkingDirectory(m_folder);
    else
        prefix = m_folder + '/';

    files.renameItem(prefix + "Photos 2024", prefix + "PHOTOS 2024");

    QCOMPARE(namesIn(m_folder), QStringList{"PHOTOS 2024"});
    if (folder)
        QCOMPARE(namesIn(m_folder + "/PHOTOS 2024"), QStringList{"Inner.JPG"});
    else
        QCOMPARE(readFile(m_folder + "/PHOTOS 2024"), QByteArray("contents"));
}

void TestWindowsFileSystem::renameNeverReplaces()
{
    QVERIFY(writeFile(m_folder + "/Report.txt", "report"));
    QVERIFY(writeFile(m_folder + "/Other.txt", "other"));
    NativeFileSystem files;
    const std::optional<RuntimeError> failure =
        errorOf([&] { files.renameItem(m_folder + "/Report.txt", m_folder + "/Other.txt"); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::FileAlreadyExists);
    QCOMPARE(namesIn(m_folder), QStringList({"Other.txt", "Report.txt"}));
    QCOMPARE(readFile(m_folder + "/Other.txt"), QByteArray("other"));
}

void TestWindowsFileSystem::forbiddenCharactersAreRefused_data()
{
    QTest::addColumn<QString>("newName");
    for (const char *name : {"Report?.txt", "Report*.txt", "Re<po>rt.txt", "Report|.txt",
                             "Re\"port.txt", "Re:port.txt"})
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("a control character") << QStringLiteral("Re\tport.txt");
}

void TestWindowsFileSystem::forbiddenCharactersAreRefused()
{
    QFETCH(QString, newName);
    QVERIFY(writeFile(m_folder + "/Report.txt", "report"));
    NativeFileSystem files;
    const std::optional<RuntimeError> failure =
        errorOf([&] { files.renameItem(m_folder + "/Report.txt", m_folder + '/' + newName); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::BadFileName);
    QVERIFY2(failure->description().contains("a character that Windows does not allow"),
             qPrintable(failure->description()));
    QCOMPARE(namesIn(m_folder), QStringList{"Report.txt"});
    QCOMPARE(readFile(m_folder + "/Report.txt"), QByteArray("report"));
}

// Such names are made by other systems (a Linux machine on a shared disk, Samba) and listed
// whole, but every path not in the \\?\ form loses the dot or space: renamed as listed,
// "Report." would rename the file "Report" beside it.
void TestWindowsFileSystem::namesEndingInADotOrSpaceAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a dot at the end, beside the name without it") << QStringLiteral("Report.");
    QTest::newRow("a space at the end, beside the name without it") << QStringLiteral("Report ");
}

void TestWindowsFileSystem::namesEndingInADotOrSpaceAreRefused()
{
    QFETCH(QString, name);
    QVERIFY(writeFile(m_folder + "/Report", "plain"));
    const std::wstring raw =
        LR"(\\?\)" +
        QDir::toNativeSeparators(QDir(m_folder).absolutePath() + '/' + name).toStdWString();
    const HANDLE handle = ::CreateFileW(raw.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY2(handle != INVALID_HANDLE_VALUE, qPrintable(QString::number(::GetLastError())));
    ::CloseHandle(handle);
    // Only the \\?\ form reaches the item, so the temporary folder could not remove it.
    const auto removeRaw = qScopeGuard([&raw] { ::DeleteFileW(raw.c_str()); });
    QStringList before = namesIn(m_folder);
    before.sort();
    QCOMPARE(before, (QStringList{"Report", name}));

    NativeFileSystem files;
    for (const auto &[from, to] :
         {std::pair{m_folder + '/' + name, m_folder + '/' + name.toUpper()},
          std::pair{m_folder + '/' + name, m_folder + "/other"}}) {
        const std::optional<RuntimeError> failure = errorOf([&] { files.renameItem(from, to); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), errors::BadFileName);
        QVERIFY2(failure->description().contains("ends in a dot or a space"),
                 qPrintable(failure->description()));
    }
    QStringList after = namesIn(m_folder);
    after.sort();
    QCOMPARE(after, before);
    QCOMPARE(readFile(m_folder + "/Report"), QByteArray("plain"));
}

// Paths longer than MAX_PATH (260) reach the file system whole. (Wine has no such limit, so
// under Wine this passes also without the long form; on Windows it does not.)
void TestWindowsFileSystem::renameBeyondMaxPath()
{
    QString deep = m_folder;
    while (deep.size() < 300)
        deep += "/A Folder With A Rather Long Name";
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(writeFile(deep + "/Inner.TXT", "inner"));
    NativeFileSystem files;

    files.renameItem(deep + "/Inner.TXT", deep + "/inner.txt");
    files.renameItem(deep + "/inner.txt", deep + "/Renamed.txt");

    QCOMPARE(namesIn(deep), QStringList{"Renamed.txt"});
    QCOMPARE(readFile(deep + "/Renamed.txt"), QByteArray("inner"));
}

// The running program's own file keeps its name, by its real name in any case, but only in
// the folder it was started from.
void TestWindowsFileSystem::ownExecutableOnlyInItsOwnFolder()
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QString name = executable.fileName();
    NativeFileSystem files;

    files.setWorkingDirectory(executable.absolutePath());
    QVERIFY(files.isOwnExecutable(name));
    QVERIFY(files.isOwnExecutable(name.toUpper()));
    QVERIFY(!files.isOwnExecutable("other.exe"));
    files.setWorkingDirectory(m_folder);
    QVERIFY(!files.isOwnExecutable(name));
}

void TestWindowsFileSystem::listingHidesByAttributeAlone_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<bool>("listed");

    QTest::newRow("a file") << false << int(FILE_ATTRIBUTE_NORMAL) << true;
    QTest::newRow("a read-only file") << false << int(FILE_ATTRIBUTE_READONLY) << true;
    QTest::newRow("a hidden file") << false << int(FILE_ATTRIBUTE_HIDDEN) << false;
    QTest::newRow("a system file") << false << int(FILE_ATTRIBUTE_SYSTEM) << false;
    QTest::newRow("a folder") << true << int(FILE_ATTRIBUTE_DIRECTORY) << true;
    QTest::newRow("a hidden folder")
        << true << int(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN) << false;
    QTest::newRow("a system folder")
        << true << int(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM) << false;
}

// Windows hides by attribute only: a name that starts with a dot is listed like any other,
// a hidden or system item is not, whatever its name.
void TestWindowsFileSystem::listingHidesByAttributeAlone()
{
    QFETCH(bool, folder);
    QFETCH(int, attributes);
    QFETCH(bool, listed);

    const QStringList names = {"Plain", ".Dotted"};
    for (const QString &name : names) {
        const QString path = m_folder + '/' + name;
        QVERIFY(folder ? QDir(m_folder).mkdir(name) : writeFile(path, "x"));
        QVERIFY(::SetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                     DWORD(attributes) & ~DWORD(FILE_ATTRIBUTE_DIRECTORY)));
    }
    std::vector<QString> found =
        listFolder(m_folder, folder ? EntryKind::Folder : EntryKind::PlainFile);
    std::sort(found.begin(), found.end());
    QCOMPARE(QStringList(found.begin(), found.end()),
             listed ? QStringList({".Dotted", "Plain"}) : QStringList());
    // The other kind never shows them.
    QVERIFY(listFolder(m_folder, folder ? EntryKind::PlainFile : EntryKind::Folder).empty());
    for (const QString &name : names) {
        ::SetFileAttributesW(QDir::toNativeSeparators(m_folder + '/' + name).toStdWString().c_str(),
                             FILE_ATTRIBUTE_NORMAL);
    }
}

void TestWindowsFileSystem::errorsMapToThePosixNumbers_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("ofAFolder");
    QTest::addColumn<int>("number");

    // Each as the POSIX layer numbers its counterpart (ENOENT, EEXIST, EROFS, ...).
    QTest::newRow("no such file") << int(ERROR_FILE_NOT_FOUND) << false
                                  << int(errors::FileNotFound);
    QTest::newRow("no such folder to open")
        << int(ERROR_FILE_NOT_FOUND) << true << int(errors::PathNotFound);
    QTest::newRow("no such path") << int(ERROR_PATH_NOT_FOUND) << false
                                  << int(errors::PathNotFound);
    QTest::newRow("a file where a folder is asked for")
        << int(ERROR_DIRECTORY) << true << int(errors::PathNotFound);
    QTest::newRow("the name is taken")
        << int(ERROR_ALREADY_EXISTS) << false << int(errors::FileAlreadyExists);
    QTest::newRow("the file name is taken")
        << int(ERROR_FILE_EXISTS) << false << int(errors::FileAlreadyExists);
    QTest::newRow("access denied")
        << int(ERROR_ACCESS_DENIED) << false << int(errors::PermissionDenied);
    QTest::newRow("a write-protected medium, as a read-only one")
        << int(ERROR_WRITE_PROTECT) << false << int(errors::PathFileAccessError);
    QTest::newRow("in use") << int(ERROR_SHARING_VIOLATION) << false
                            << int(errors::PathFileAccessError);
    QTest::newRow("disk full") << int(ERROR_DISK_FULL) << false << int(errors::DiskFull);
    QTest::newRow("quota") << int(ERROR_NOT_ENOUGH_QUOTA) << false << int(errors::DiskFull);
    QTest::newRow("device not ready") << int(ERROR_NOT_READY) << false << int(errors::DiskNotReady);
    QTest::newRow("name too long")
        << int(ERROR_FILENAME_EXCED_RANGE) << false << int(errors::BadFileName);
    QTest::newRow("bad name") << int(ERROR_INVALID_NAME) << false << int(errors::BadFileName);
    QTest::newRow("another drive")
        << int(ERROR_NOT_SAME_DEVICE) << false << int(errors::RenameAcrossDrives);
    QTest::newRow("out of memory")
        << int(ERROR_NOT_ENOUGH_MEMORY) << false << int(errors::OutOfMemory);
    QTest::newRow("too many open files")
        << int(ERROR_TOO_MANY_OPEN_FILES) << false << int(errors::TooManyFiles);
}

void TestWindowsFileSystem::errorsMapToThePosixNumbers()
{
    QFETCH(int, error);
    QFETCH(bool, ofAFolder);
    QFETCH(int, number);
    const auto subject = ofAFolder ? ErrorSubject::Folder : ErrorSubject::Item;
    QCOMPARE(errorNumberFor(error, subject), number);
    const RuntimeError described = windows::systemError(DWORD(error), subject, "Doing it");
    QCOMPARE(described.number(), number);
    QVERIFY2(described.description().startsWith("Doing it: "), qPrintable(described.description()));
    QVERIFY2(!described.description().endsWith('\n'), qPrintable(described.description()));
    if (number == errors::FileAlreadyExists)
        QCOMPARE(described.description(), "Doing it: another item already bears that name");
}

QTEST_GUILESS_MAIN(TestWindowsFileSystem)
#include "tst_windowsfilesystem.moc"
