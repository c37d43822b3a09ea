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

namespace {

constexpr qint64 ProcessId = 4242;

unsigned long moveNoReplace(const QString &from, const QString &to)
{
    if (::MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                      QDir::toNativeSeparators(to).toStdWString().c_str(), 0))
        return 0;
    return ::GetLastError();
}

} // namespace

class TestWindowsFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedSecondStepPutsTheItemBackOnDisk();
    void anotherSpellingOfTheNewNameIsAClash_data();
    void anotherSpellingOfTheNewNameIsAClash();
    void bothSpellingsOnDisk();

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
    void lookAtAFolderRefusesWhatAReadingRefuses();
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

// The same on a real folder: whatever fails after the first step, the item ends under its old
// name with its contents, and no temporary name is left.
void TestWindowsFileSystem::failedSecondStepPutsTheItemBackOnDisk()
{
    QVERIFY(writeFile(m_folder + "/ReadMe", "contents"));
    int call = 0;
    windows::TwoStepRename rename(
        [&](const QString &from, const QString &to) {
            return ++call == 2 ? static_cast<unsigned long>(ERROR_DISK_FULL)
                               : moveNoReplace(from, to);
        },
        [](const QString &, const QString &) { return false; },
        windows::TwoStepRename::spellingsOnDisk, ProcessId);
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

// A folder that tells case apart (a Samba share, a case-sensitive NTFS folder, Wine) can hold
// IMG_0001.JPG and img_0001.JPG: lowering the first would meet the second, and then put back
// the first under a name that the second answers to as well. Another item under the new name
// is asked about first, by its file index: then it is 58 and nothing moves.
void TestWindowsFileSystem::anotherSpellingOfTheNewNameIsAClash_data()
{
    QTest::addColumn<QStringList>("spellings"); // what a search for the new name finds
    QTest::addColumn<bool>("sameItem");         // they all are the item being renamed
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("error");

    QTest::newRow("the item alone") << QStringList{"IMG_0001.JPG"} << false << 2 << 0;
    QTest::newRow("nothing found") << QStringList{} << false << 2 << 0;
    QTest::newRow("another item in other case: 58, nothing moved")
        << QStringList{"IMG_0001.JPG", "img_0001.JPG"} << false << 0
        << int(errors::FileAlreadyExists);
    QTest::newRow("another item found first: 58, nothing moved")
        << QStringList{"img_0001.JPG", "IMG_0001.JPG"} << false << 0
        << int(errors::FileAlreadyExists);
    QTest::newRow("a second name of the same item: no clash")
        << QStringList{"IMG_0001.JPG", "img_0001.JPG"} << true << 2 << 0;
}

void TestWindowsFileSystem::anotherSpellingOfTheNewNameIsAClash()
{
    QFETCH(QStringList, spellings);
    QFETCH(bool, sameItem);
    QFETCH(int, steps);
    QFETCH(int, error);

    int called = 0;
    windows::TwoStepRename rename(
        [&called](const QString &, const QString &) {
            ++called;
            return 0ul;
        },
        [sameItem](const QString &, const QString &) { return sameItem; },
        [&spellings](const QString &folder, const QString &name) {
            return folder == "dir/" && name == "img_0001.jpg" ? spellings : QStringList();
        },
        ProcessId);
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run("dir/", "IMG_0001.JPG", "img_0001.jpg", "dir/IMG_0001.JPG", "dir/img_0001.jpg");
    });
    QCOMPARE(failure ? failure->number() : 0, error);
    QCOMPARE(called, steps);
}

// The same on disk, where Wine makes both spellings (through its Unix side of a folder, which
// tells case apart).
void TestWindowsFileSystem::bothSpellingsOnDisk()
{
    using UnixName = char *(CDECL *)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr)
        QSKIP("only Wine makes a folder that tells case apart without setting it up");
    QVERIFY(writeFile(m_folder + "/IMG_0001.JPG", "first"));
    char *folder = unixName(QDir::toNativeSeparators(m_folder).toStdWString().c_str());
    QVERIFY(folder != nullptr);
    const QString second = QString::fromUtf8(folder) + "/img_0001.JPG";
    ::HeapFree(::GetProcessHeap(), 0, folder);
    const std::wstring secondPath =
        LR"(\\?\unix)" + QDir::toNativeSeparators(second).toStdWString();
    const HANDLE handle = ::CreateFileW(secondPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY2(handle != INVALID_HANDLE_VALUE, qPrintable(QString::number(::GetLastError())));
    DWORD written = 0;
    QVERIFY(::WriteFile(handle, "second", 6, &written, nullptr));
    ::CloseHandle(handle);
    QStringList before = namesIn(m_folder);
    before.sort();
    QCOMPARE(before, (QStringList{"IMG_0001.JPG", "img_0001.JPG"}));

    // Each one lowered meets the other, whichever Windows finds by the new name.
    NativeFileSystem files;
    for (const QString &name : {QStringLiteral("IMG_0001.JPG"), QStringLiteral("img_0001.JPG")}) {
        const std::optional<RuntimeError> failure =
            errorOf([&] { files.renameItem(m_folder + '/' + name, m_folder + "/img_0001.jpg"); });
        QVERIFY2(failure, qPrintable(name));
        QCOMPARE(failure->number(), errors::FileAlreadyExists);
    }
    QCOMPARE(readFile(m_folder + "/IMG_0001.JPG"), QByteArray("first"));
    QStringList after = namesIn(m_folder);
    after.sort();
    QCOMPARE(after, before);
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

// The handle held opens files too: a look at a path refuses what a reading of it refuses.
void TestWindowsFileSystem::lookAtAFolderRefusesWhatAReadingRefuses()
{
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("Data")));
    QVERIFY(writeFile(m_folder + QStringLiteral("/Data/a.txt"), "a"));
    QVERIFY(writeFile(m_folder + QStringLiteral("/file"), "f"));
    const QString data = m_folder + QStringLiteral("/Data");
    const FolderListing look = lookAtFolder(data);
    QVERIFY(look.folder == readFolder(data, EntryKind::PlainFile).folder);
    QVERIFY(look.names.empty());
    for (const QString &name : {QStringLiteral("file"), QStringLiteral("missing")}) {
        const QString path = m_folder + QLatin1Char('/') + name;
        const std::optional<RuntimeError> looked = errorOf([&] { lookAtFolder(path); });
        const std::optional<RuntimeError> read =
            errorOf([&] { readFolder(path, EntryKind::Folder); });
        QVERIFY2(looked && read, qPrintable(name));
        QCOMPARE(looked->number(), read->number());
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
