/*
 * Runs FolderList against real folders made for each test, and checks its numbering, its order,
 * its errors and what it keeps between refreshes. Indexes from 0 up are the subfolders, -1 is the
 * open folder, and lower ones climb to the root. The entries are a snapshot: they change when a
 * path is set or the list is refreshed, and a failure in either leaves the old ones in place. Some
 * tests change the working directory, which the whole process shares, so it is saved before each
 * test and put back after it.
 */
#include "deepfolder.h"
#include "errorof.h"
#include "exfatmount.h"
#include "folderlist.h"
#include "folderlisting.h"
#include "namecodec.h"
#include "runtimeerror.h"
#include "tempfolder.h"
#include "workingdirectory.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace runtime;

namespace {

// The subfolder entries' last parts, in list order.
QStringList subfolderNames(const FolderList &list)
{
    QStringList names;
    // A qint16 index is enough because ListCount() is at most 32767, where the loop stops before
    // the index could overflow.
    for (qint16 i = 0; i < list.ListCount(); ++i)
        names.append(list.List(i).section(QLatin1Char('/'), -1));
    return names;
}

} // namespace

class TestFolderList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numbersFolderAndAncestors();
    void rootHasNoParent();
    void listsSubfoldersAsAPersonExpects_data();
    void listsSubfoldersAsAPersonExpects();
    void keepsEntriesUntilRefresh();
    void opensTheWorkingDirectory();
    void cleansTheGivenPath();
    void keepsTheOldFolderWhenTheNewOneFails_data();
    void keepsTheOldFolderWhenTheNewOneFails();
    void refreshOfARemovedFolderKeepsTheEntries();
    void indexOutsideTheNumberingGives381();
    void moreSubfoldersThanACountHoldsGive6();
    void opensAFolderDeeperThanAPath();
    void listsAndOpensNamesOver256BytesOnExfat();

private:
    QString m_savedWorkingDirectory;
};

// Qt Test calls this before each test function and again for each data row, so the saved path is
// always the one from just before the test.
void TestFolderList::init()
{
    m_savedWorkingDirectory = currentWorkingDirectory();
}

// Runs even when a test fails or is skipped, so a working directory left inside a temporary folder
// does not reach the next test.
void TestFolderList::cleanup()
{
    changeWorkingDirectory(m_savedWorkingDirectory);
}

// For /tmp/x/Data the path has three parts and ancestorCount() is 4: -1 is /tmp/x/Data, -2 is
// /tmp/x, -3 is /tmp and -4 is the root. Inner is there to show that only direct subfolders are
// counted.
void TestFolderList::numbersFolderAndAncestors()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Data", "d:Data/Work", "d:Data/Work/Inner"}),
             qPrintable(folder.error()));
    const QString data = joinPath(folder.path(), QStringLiteral("Data"));
    const FolderList list(data);

    QCOMPARE(list.Path(), data);
    QCOMPARE(list.ListCount(), qint16(1));
    QCOMPARE(list.List(0), joinPath(data, QStringLiteral("Work")));
    QCOMPARE(list.List(-1), data);
    QCOMPARE(list.List(-2), folder.path());
    const QStringList parts = data.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QCOMPARE(list.ancestorCount(), parts.size() + 1);
    QCOMPARE(list.List(qint16(-list.ancestorCount())), QStringLiteral("/"));
    QCOMPARE(list.List(qint16(-list.ancestorCount() + 1)), QLatin1Char('/') + parts.first());
}

// The root counts as its own single level, so -1 gives it and the count is 1. Its entries need
// care when joined: the root already ends in a slash, and adding another would give two at the
// start.
void TestFolderList::rootHasNoParent()
{
    const FolderList list(QStringLiteral("/"));
    QCOMPARE(list.Path(), QStringLiteral("/"));
    QCOMPARE(list.ancestorCount(), 1);
    QCOMPARE(list.List(-1), QStringLiteral("/"));
    QVERIFY(list.ListCount() > 0);
    QVERIFY(list.List(0).startsWith(QLatin1Char('/')));
    QVERIFY(!list.List(0).startsWith(QLatin1String("//")));
}

// Each setup entry starts with its kind: d for a folder, f for a file with its content after the
// equals sign, p for a fifo, l for a link with its target after the arrow.
void TestFolderList::listsSubfoldersAsAPersonExpects_data()
{
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("case does not decide the order")
        << QByteArrayList{"d:cherry", "d:Banana", "d:apple"}
        << QStringList{"apple", "Banana", "cherry"};
    // Compared character by character, Disc 10 would come before Disc 2.
    QTest::newRow("numbers in names count as numbers")
        << QByteArrayList{"d:Disc 10", "d:Disc 2", "d:Disc 1"}
        << QStringList{"Disc 1", "Disc 2", "Disc 10"};
    // The collation sees these three as equal, so a further comparison has to decide. Capitals
    // come first, as in plain code order, whatever order the folder is read in.
    QTest::newRow("names equal but for case keep one fixed order")
        << QByteArrayList{"d:books", "d:Books", "d:BOOKS"}
        << QStringList{"BOOKS", "Books", "books"};
    // A link to a folder counts as a folder. A link to a file does not, nor does one whose target
    // is missing.
    QTest::newRow("only folders, and no hidden ones")
        << QByteArrayList{"d:Shown",       "d:.hidden",           "f:file=f",      "p:fifo",
                          "l:link->Shown", "l:dangling->nowhere", "l:tofile->file"}
        << QStringList{"link", "Shown"};
    // The byte E9 alone is not valid UTF-8. The name must still come out as decodeName gives it,
    // or the folder could not be opened by its entry.
    QTest::newRow("non-UTF-8 name listed losslessly")
        << QByteArrayList{"d:Caf\xE9", "d:Cafe"} << QStringList{"Cafe", decodeName("Caf\xE9")};
    QTest::newRow("no subfolders") << QByteArrayList{"f:only-a-file=1"} << QStringList{};
}

void TestFolderList::listsSubfoldersAsAPersonExpects()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(QStringList, expected);
    TempFolder folder;
    QVERIFY2(folder.create(setup), qPrintable(folder.error()));
    const FolderList list(folder.path());
    QCOMPARE(subfolderNames(list), expected);
    // The names alone would not show a wrong folder part, so the full paths are compared too. The
    // check above has already made sure that expected has an entry for each index.
    for (qint16 i = 0; i < list.ListCount(); ++i)
        QCOMPARE(list.List(i), joinPath(folder.path(), expected[i]));
}

// The Set Case run renames the subfolders one by one and reads the list between renames; the
// entries must stay as they were until the list is refreshed.
void TestFolderList::keepsEntriesUntilRefresh()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Alpha", "d:Beta"}), qPrintable(folder.error()));
    FolderList list(folder.path());
    // A rename and a new folder are both made behind the list's back, so that neither a changed
    // name nor an added one may show before the refresh.
    QVERIFY(::rename(encodeName(list.List(0)).constData(),
                     (folder.pathBytes() + "/ALPHA").constData()) == 0);
    QVERIFY(folder.create({"d:Gamma"}));
    QCOMPARE(subfolderNames(list), (QStringList{"Alpha", "Beta"}));

    list.Refresh();
    QCOMPARE(subfolderNames(list), (QStringList{"ALPHA", "Beta", "Gamma"}));
}

void TestFolderList::opensTheWorkingDirectory()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Sub"}), qPrintable(folder.error()));
    // Must come before the list is made: without a path the constructor opens the working
    // directory of that moment.
    changeWorkingDirectory(folder.path());
    const FolderList list;
    QCOMPARE(list.Path(), folder.path());
    QCOMPARE(subfolderNames(list), QStringList{"Sub"});
}

void TestFolderList::cleansTheGivenPath()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Sub", "d:Sub/Inner"}), qPrintable(folder.error()));
    const QString sub = joinPath(folder.path(), QStringLiteral("Sub"));
    // A closing slash, a step back up, a doubled slash and a single dot must all lead to the same
    // path, since Path() and the numbering are built from its parts.
    QCOMPARE(FolderList(sub + QStringLiteral("/")).Path(), sub);
    QCOMPARE(FolderList(sub + QStringLiteral("/Inner/..")).Path(), sub);
    QCOMPARE(FolderList(folder.path() + QStringLiteral("//Sub/.")).Path(), sub);
    // Relative paths start from the working directory, and both the path and the entries come out
    // absolute.
    changeWorkingDirectory(folder.path());
    QCOMPARE(FolderList(QStringLiteral("Sub")).Path(), sub);
    QCOMPARE(FolderList(QStringLiteral("Sub")).List(0), joinPath(sub, QStringLiteral("Inner")));
}

void TestFolderList::keepsTheOldFolderWhenTheNewOneFails_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << QStringLiteral("missing") << int(errors::PathNotFound);
    QTest::newRow("a file, not a folder") << QStringLiteral("file") << int(errors::PathNotFound);
    QTest::newRow("unreadable folder") << QStringLiteral("Locked") << int(errors::PermissionDenied);
}

void TestFolderList::keepsTheOldFolderWhenTheNewOneFails()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    TempFolder folder;
    QVERIFY2(folder.create({"d:Sub", "f:file=f"}), qPrintable(folder.error()));
    // The unreadable folder gets a parent of its own, so that the open folder has Sub as its only
    // subfolder in every row.
    TempFolder locked;
    if (target == QLatin1String("Locked")) {
        QVERIFY(locked.create({"d:Locked"}));
        QVERIFY(::chmod((locked.pathBytes() + "/Locked").constData(), 0) == 0);
        // Permission bits do not stop root, so the refusal is tried out first, after the mode has
        // been set.
        if (::access((locked.pathBytes() + "/Locked").constData(), R_OK) == 0)
            QSKIP("this user reads unreadable folders too (root), so the refusal cannot be shown");
    }
    const QString path = target == QLatin1String("Locked") ? joinPath(locked.path(), target)
                                                           : joinPath(folder.path(), target);

    // The list opens a good folder first, so that there is a state to keep when setPath() throws.
    FolderList list(folder.path());
    const std::optional<RuntimeError> failure = errorOf([&] { list.setPath(path); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), error);
    QVERIFY2(failure->description().contains(path), qPrintable(failure->description()));
    // Path, numbering and entries must all still belong to the old folder; a half-done change
    // would show in one of them.
    QCOMPARE(list.Path(), folder.path());
    QCOMPARE(list.List(-1), folder.path());
    QCOMPARE(subfolderNames(list), QStringList{"Sub"});
}

void TestFolderList::refreshOfARemovedFolderKeepsTheEntries()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Gone", "d:Gone/Sub"}), qPrintable(folder.error()));
    const QString gone = joinPath(folder.path(), QStringLiteral("Gone"));
    FolderList list(gone);
    // The inner folder goes first, because rmdir removes only empty folders.
    QVERIFY(::rmdir((folder.pathBytes() + "/Gone/Sub").constData()) == 0);
    QVERIFY(::rmdir((folder.pathBytes() + "/Gone").constData()) == 0);

    const std::optional<RuntimeError> failure = errorOf([&] { list.Refresh(); });
    QVERIFY(failure);
    // The same number as for opening a missing folder. After it the list still answers from the
    // entries it read before.
    QCOMPARE(failure->number(), errors::PathNotFound);
    QCOMPARE(list.Path(), gone);
    QCOMPARE(subfolderNames(list), QStringList{"Sub"});
}

void TestFolderList::indexOutsideTheNumberingGives381()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:One", "d:Two"}), qPrintable(folder.error()));
    const FolderList list(folder.path());
    // With two subfolders, 2 is the first index past the end, and one below -ancestorCount() is
    // the first past the root. The other two are the ends of the qint16 range, where negating
    // -32768 in 16 bits would overflow.
    for (const qint16 index :
         {qint16(2), qint16(32767), qint16(-list.ancestorCount() - 1), qint16(-32768)}) {
        const std::optional<RuntimeError> failure = errorOf([&] { list.List(index); });
        QVERIFY2(failure, qPrintable(QString::number(index)));
        QCOMPARE(failure->number(), errors::InvalidPropertyArrayIndex);
    }
}

// Real folders, to show the count itself and not a stand-in. 32768 empty folders take about a
// second in memory (/dev/shm) and ten times that on a disk.
void TestFolderList::moreSubfoldersThanACountHoldsGive6()
{
    const QString inMemory = QStringLiteral("/dev/shm");
    TempFolder folder(::access("/dev/shm", W_OK) == 0 ? inMemory : QString());
    QVERIFY(folder.isValid());
    // Makes the folders 0 to 32766, which is 32767 of them, the largest count a qint16 holds. As
    // numbers count by value in the order, the last entry is 32766.
    for (int i = 0; i < 32767; ++i)
        QVERIFY(::mkdir((folder.pathBytes() + '/' + QByteArray::number(i)).constData(), 0755) == 0);
    FolderList list(folder.path());
    QCOMPARE(list.ListCount(), qint16(32767));
    QCOMPARE(list.List(32766), joinPath(folder.path(), QStringLiteral("32766")));

    QVERIFY(::mkdir((folder.pathBytes() + "/one-too-many").constData(), 0755) == 0);
    // The refresh itself must not throw: the 32768th folder is read like the others, and only
    // asking for the count gives the overflow error.
    list.Refresh();
    const std::optional<RuntimeError> failure = errorOf([&] { list.ListCount(); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::Overflow);
}

// Started in a folder that only relative steps can reach: the list opens it, lists it, and
// opens its subfolders; the plain files list too.
void TestFolderList::opensAFolderDeeperThanAPath()
{
    TempFolder parent;
    QVERIFY2(parent.create({}), qPrintable(parent.error()));
    const DeepFolder deep(parent.pathBytes());
    QVERIFY(deep.isValid());
    QVERIFY(deep.makeFolder("Inner"));
    QVERIFY(deep.makeFile("File.txt", "f"));

    // The path is longer than one system call accepts, so getting there already depends on
    // changeWorkingDirectory() going in steps.
    QVERIFY_THROWS_NO_EXCEPTION(changeWorkingDirectory(deep.path()));
    // An optional, because the macro runs its expression in a scope of its own; a list declared
    // there would be gone before the checks below.
    std::optional<FolderList> list;
    QVERIFY_THROWS_NO_EXCEPTION(list.emplace());
    QCOMPARE(encodeName(list->Path()), deep.pathBytes());
    QCOMPARE(subfolderNames(*list), QStringList{"Inner"});
    // Opens the subfolder by the list's own entry, whose path is longer still. Inner is empty,
    // hence the count of 0.
    QVERIFY_THROWS_NO_EXCEPTION(list->setPath(list->List(0)));
    QCOMPARE(list->ListCount(), qint16(0));
    QCOMPARE(listFolder(deep.path(), EntryKind::PlainFile), std::vector<QString>{"File.txt"});
    // Climb out before the folders go, so that the working directory is never a removed one.
    QVERIFY_THROWS_NO_EXCEPTION(changeWorkingDirectory(m_savedWorkingDirectory));
}

// exFAT holds 255 UTF-16 units, up to 765 bytes; a name cut to d_name's declared 256 bytes
// would name nothing, and opening it would fail with 76.
void TestFolderList::listsAndOpensNamesOver256BytesOnExfat()
{
    // Declared before the temporary folder, so that it is destroyed after it and the mount
    // outlives what is made on it.
    const ExfatMount exfat;
    if (!exfat.isMounted())
        QSKIP(qPrintable(exfat.unavailableReason()));
    TempFolder folder(exfat.mountPoint());
    const QByteArray longName = "Dir " + QByteArray("\xD0\x96").repeated(135); // 274 bytes
    // The circled letter A takes three bytes in UTF-8 but one UTF-16 unit, so 255 of them reach
    // both limits at once.
    const QByteArray longest = QByteArray("\xE2\x92\xB6").repeated(255);       // 765 bytes
    QVERIFY2(folder.create({"d:" + longName, "d:" + longName + "/Inner", "d:" + longest,
                            "f:" + longest + "/File=f"}),
             qPrintable(folder.error()));

    FolderList list(folder.path());
    // The longest name comes first because the root order sorts a circled A with the letter A,
    // before the D of the other name.
    QCOMPARE(subfolderNames(list), (QStringList{decodeName(longest), decodeName(longName)}));
    QVERIFY_THROWS_NO_EXCEPTION(list.setPath(joinPath(folder.path(), decodeName(longName))));
    QCOMPARE(subfolderNames(list), QStringList{"Inner"});
    // The plain files must be found under the 765-byte name as well, which takes the whole name to
    // open.
    QCOMPARE(listFolder(joinPath(folder.path(), decodeName(longest)), EntryKind::PlainFile),
             std::vector<QString>{"File"});
}

QTEST_APPLESS_MAIN(TestFolderList)
#include "tst_folderlist.moc"
