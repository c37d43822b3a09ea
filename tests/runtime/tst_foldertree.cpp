// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderentries.h"
#include "runtime/foldertree.h"
#include "runtime/namecodec.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"
#include "support/deepfolder.h"
#include "support/errorof.h"
#include "support/exfatmount.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace runtime;

namespace {

// The subfolder entries' last parts, in list order.
QStringList subfolderNames(const FolderTree &list)
{
    // Every entry is a full path, and section() with -1 keeps what follows the last slash, so
    // "/tmp/t/Disc 2" gives "Disc 2". A count that subfolderCount() refuses to give leaves here as
    // its exception.
    QStringList names;
    // The index has the type of the numbering it walks. The count is at most 32767, so the last
    // step takes i from 32766 to 32767 and the loop ends before qint16 can overflow.
    for (qint16 i = 0; i < list.subfolderCount(); ++i)
        names.append(list.entry(i).section(QLatin1Char('/'), -1));
    return names;
}

} // namespace

// Checks FolderTree, and the folder reading functions used beside it, against real folders on
// disk. A slot ending in _data fills the table of the slot without that ending. The working
// directory belongs to the whole process and some tests change it, so init() and cleanup() save
// and restore it around each test function and each row.
class TestFolderTree : public QObject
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
    void recordsTheFolderItRead();
    void looksAtAFolderAsItsListingDoes();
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

void TestFolderTree::init()
{
    m_savedWorkingDirectory = currentWorkingDirectory();
}

void TestFolderTree::cleanup()
{
    // Qt Test calls this after a failed or skipped test as well. A restore at the end of a test
    // function would be passed over, because a failing QCOMPARE returns from it at once.
    changeWorkingDirectory(m_savedWorkingDirectory);
}

// The numbering runs both ways from the folder: subfolders from 0 up, the folder itself at -1, its
// parent at -2, down to the root at -ancestorCount(). For "/tmp/t/Data" the parts are tmp, t and
// Data, so the count is 4, entry(-4) is "/" and entry(-3) is "/tmp".
void TestFolderTree::numbersFolderAndAncestors()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Data", "d:Data/Work", "d:Data/Work/Inner"}),
             qPrintable(folder.error()));
    const QString data = joinPath(folder.path(), QStringLiteral("Data"));
    const FolderTree list(data);

    QCOMPARE(list.path(), data);
    // Inner lies one level further down and must not be counted: the list holds direct subfolders.
    QCOMPARE(list.subfolderCount(), qint16(1));
    QCOMPARE(list.entry(0), joinPath(data, QStringLiteral("Work")));
    QCOMPARE(list.entry(-1), data);
    QCOMPARE(list.entry(-2), folder.path());
    // Without SkipEmptyParts the leading slash would add an empty first part; the root is instead
    // the one added to the size below.
    const QStringList parts = data.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QCOMPARE(list.ancestorCount(), parts.size() + 1);
    QCOMPARE(list.entry(qint16(-list.ancestorCount())), QStringLiteral("/"));
    QCOMPARE(list.entry(qint16(-list.ancestorCount() + 1)), QLatin1Char('/') + parts.first());
}

// At the root the folder itself and the last ancestor are the same entry, so -1 is both the start
// and the end of the ancestors and their count is 1.
void TestFolderTree::rootHasNoParent()
{
    const FolderTree list(QStringLiteral("/"));
    QCOMPARE(list.path(), QStringLiteral("/"));
    QCOMPARE(list.ancestorCount(), 1);
    QCOMPARE(list.entry(-1), QStringLiteral("/"));
    QVERIFY(list.subfolderCount() > 0);
    QVERIFY(list.entry(0).startsWith(QLatin1Char('/')));
    // The root's path already ends in the separator. Putting another one between it and a name
    // would give "//usr" instead of "/usr".
    QVERIFY(!list.entry(0).startsWith(QLatin1String("//")));
}

void TestFolderTree::listsSubfoldersAsAPersonExpects_data()
{
    // A setup entry is a kind letter, a colon and a path below the test folder: d for a folder, f
    // for a file with its contents after "=", p for a fifo, l for a symbolic link with its target
    // after "->".
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QStringList>("expected");

    // By character code Banana would come first, as B is 0x42 and a is 0x61.
    QTest::newRow("case does not decide the order")
        << QByteArrayList{"d:cherry", "d:Banana", "d:apple"}
        << QStringList{"apple", "Banana", "cherry"};
    // Compared as plain text, "Disc 10" would come before "Disc 2", because the character 1 is
    // below 2.
    QTest::newRow("numbers in names count as numbers")
        << QByteArrayList{"d:Disc 10", "d:Disc 2", "d:Disc 1"}
        << QStringList{"Disc 1", "Disc 2", "Disc 10"};
    QTest::newRow("names equal but for case keep one fixed order")
        << QByteArrayList{"d:books", "d:Books", "d:BOOKS"}
        << QStringList{"BOOKS", "Books", "books"};
    // A link is judged by what it leads to: the one to Shown is listed, the one to a file and the
    // one to nothing are not. It stands before Shown because l comes before s once case is
    // ignored.
    QTest::newRow("only folders, and no hidden ones")
        << QByteArrayList{"d:Shown",       "d:.hidden",           "f:file=f",      "p:fifo",
                          "l:link->Shown", "l:dangling->nowhere", "l:tofile->file"}
        << QStringList{"link", "Shown"};
    // The byte E9 alone is no valid UTF-8, so the name comes back with the escape U+DCE9, which
    // sorts behind the plain e.
    QTest::newRow("non-UTF-8 name listed losslessly")
        << QByteArrayList{"d:Caf\xE9", "d:Cafe"} << QStringList{"Cafe", decodeName("Caf\xE9")};
    QTest::newRow("no subfolders") << QByteArrayList{"f:only-a-file=1"} << QStringList{};
}

void TestFolderTree::listsSubfoldersAsAPersonExpects()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(QStringList, expected);
    TempFolder folder;
    QVERIFY2(folder.create(setup), qPrintable(folder.error()));
    const FolderTree list(folder.path());
    // This has to come before the loop. The loop runs to the list's own count and indexes expected
    // with it, so a list that is too long must already have ended the test here.
    QCOMPARE(subfolderNames(list), expected);
    for (qint16 i = 0; i < list.subfolderCount(); ++i)
        QCOMPARE(list.entry(i), joinPath(folder.path(), expected[i]));
}

// The Set Case run renames the subfolders one by one and reads the list between renames; the
// entries must stay as they were until the list is refreshed.
void TestFolderTree::keepsEntriesUntilRefresh()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Alpha", "d:Beta"}), qPrintable(folder.error()));
    FolderTree list(folder.path());
    // Both changes go past the list, straight to the file system, so it has no way to learn of
    // them. After this rename entry(0) still says Alpha.
    QVERIFY(::rename(encodeName(list.entry(0)).constData(),
                     (folder.pathBytes() + "/ALPHA").constData()) == 0);
    QVERIFY(folder.create({"d:Gamma"}));
    QCOMPARE(subfolderNames(list), (QStringList{"Alpha", "Beta"}));

    list.refresh();
    QCOMPARE(subfolderNames(list), (QStringList{"ALPHA", "Beta", "Gamma"}));
}

// The identity is that of the folder whose entries the list holds: the same through a link
// to it (which is noted), another once another folder stands at the path and the list has
// read it.
void TestFolderTree::recordsTheFolderItRead()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Data", "d:Data/Work", "d:Other", "d:Other/Mail", "l:Link->Data"}),
             qPrintable(folder.error()));
    const QString data = joinPath(folder.path(), QStringLiteral("Data"));
    FolderTree list(data);
    const FolderTree throughLink(joinPath(folder.path(), QStringLiteral("Link")));
    const FolderTree other(joinPath(folder.path(), QStringLiteral("Other")));
    QCOMPARE(list.listedFolder().path, data);
    QVERIFY(list.listedFolder().identity == throughLink.listedFolder().identity);
    QVERIFY(throughLink.listedFolder().throughLink);
    QVERIFY(!list.listedFolder().throughLink);
    QVERIFY(list.listedFolder().identity != other.listedFolder().identity);

    // Data is moved aside and Other takes its path, so the path text stays the same while the
    // folder behind it changes. The recorded identity must change together with the entries, at
    // refresh() and not before.
    const ItemIdentity before = list.listedFolder().identity;
    QVERIFY(QDir(folder.path()).rename(QStringLiteral("Data"), QStringLiteral("Data.old")));
    QVERIFY(QDir(folder.path()).rename(QStringLiteral("Other"), QStringLiteral("Data")));
    QVERIFY(list.listedFolder().identity == before);
    list.refresh();
    QVERIFY(list.listedFolder().identity == other.listedFolder().identity);
    QCOMPARE(subfolderNames(list), QStringList{"Mail"});
}

void TestFolderTree::opensTheWorkingDirectory()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Sub"}), qPrintable(folder.error()));
    changeWorkingDirectory(folder.path());
    // A list made without a path takes the working directory of that moment, so the change has to
    // come first.
    const FolderTree list;
    QCOMPARE(list.path(), folder.path());
    QCOMPARE(subfolderNames(list), QStringList{"Sub"});
}

// A trailing slash, a step back through "..", a doubled slash and a "." all come down to one text
// for the same folder. A relative name is completed from the working directory, so that path() and
// the entries are absolute.
void TestFolderTree::cleansTheGivenPath()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Sub", "d:Sub/Inner"}), qPrintable(folder.error()));
    const QString sub = joinPath(folder.path(), QStringLiteral("Sub"));
    QCOMPARE(FolderTree(sub + QStringLiteral("/")).path(), sub);
    QCOMPARE(FolderTree(sub + QStringLiteral("/Inner/..")).path(), sub);
    QCOMPARE(FolderTree(folder.path() + QStringLiteral("//Sub/.")).path(), sub);
    changeWorkingDirectory(folder.path());
    QCOMPARE(FolderTree(QStringLiteral("Sub")).path(), sub);
    QCOMPARE(FolderTree(QStringLiteral("Sub")).entry(0), joinPath(sub, QStringLiteral("Inner")));
}

// A look at a folder tells the same folder a reading of it does, and reads none of its entries.
void TestFolderTree::looksAtAFolderAsItsListingDoes()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Data", "d:Data/Work", "f:Data/a.txt=a", "l:Link->Data", "f:file=f"}),
             qPrintable(folder.error()));
    for (const QString &name : {QStringLiteral("Data"), QStringLiteral("Link")}) {
        const QString path = joinPath(folder.path(), name);
        const FolderListing look = lookAtFolder(path);
        const FolderListing read = readFolder(path, EntryKind::Folder);
        QVERIFY(look.folder == read.folder);
        QCOMPARE(look.throughLink, read.throughLink);
        QCOMPARE(look.throughLink, name == QLatin1String("Link"));
        // Data does hold Work, so empty lists show that nothing was read, not that there was
        // nothing to read.
        QVERIFY(look.names.empty());
        QVERIFY(look.identities.empty());
    }
    for (const QString &name : {QStringLiteral("missing"), QStringLiteral("file")}) {
        const std::optional<RuntimeError> failure =
            errorOf([&] { lookAtFolder(joinPath(folder.path(), name)); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), int(errors::PathNotFound));
    }
}

void TestFolderTree::keepsTheOldFolderWhenTheNewOneFails_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << QStringLiteral("missing") << int(errors::PathNotFound);
    QTest::newRow("a file, not a folder") << QStringLiteral("file") << int(errors::PathNotFound);
    // The test function looks for this exact word to decide that it needs a second folder without
    // permissions.
    QTest::newRow("unreadable folder") << QStringLiteral("Locked") << int(errors::PermissionDenied);
}

void TestFolderTree::keepsTheOldFolderWhenTheNewOneFails()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    TempFolder folder;
    QVERIFY2(folder.create({"d:Sub", "f:file=f"}), qPrintable(folder.error()));
    // The locked folder gets a parent of its own. Inside the first folder it would appear in the
    // list beside Sub and upset the last comparison.
    TempFolder locked;
    if (target == QLatin1String("Locked")) {
        QVERIFY(locked.create({"d:Locked"}));
        QVERIFY(::chmod((locked.pathBytes() + "/Locked").constData(), 0) == 0);
        // Mode 0 does not bind root, so the test asks whether the folder is still readable before
        // it counts on a refusal.
        if (::access((locked.pathBytes() + "/Locked").constData(), R_OK) == 0)
            QSKIP("this user reads unreadable folders too (root), so the refusal cannot be shown");
    }
    const QString path = target == QLatin1String("Locked") ? joinPath(locked.path(), target)
                                                           : joinPath(folder.path(), target);

    FolderTree list(folder.path());
    // setPath() has to fail as a whole: the path, the ancestor numbering and the entries checked
    // below must all still be those of the first folder.
    const std::optional<RuntimeError> failure = errorOf([&] { list.setPath(path); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), error);
    QVERIFY2(failure->description().contains(path), qPrintable(failure->description()));
    QCOMPARE(list.path(), folder.path());
    QCOMPARE(list.entry(-1), folder.path());
    QCOMPARE(subfolderNames(list), QStringList{"Sub"});
}

void TestFolderTree::refreshOfARemovedFolderKeepsTheEntries()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:Gone", "d:Gone/Sub"}), qPrintable(folder.error()));
    const QString gone = joinPath(folder.path(), QStringLiteral("Gone"));
    FolderTree list(gone);
    // rmdir() takes empty folders only, so Sub has to go before Gone.
    QVERIFY(::rmdir((folder.pathBytes() + "/Gone/Sub").constData()) == 0);
    QVERIFY(::rmdir((folder.pathBytes() + "/Gone").constData()) == 0);

    const std::optional<RuntimeError> failure = errorOf([&] { list.refresh(); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::PathNotFound);
    QCOMPARE(list.path(), gone);
    QCOMPARE(subfolderNames(list), QStringList{"Sub"});
}

void TestFolderTree::indexOutsideTheNumberingGives381()
{
    TempFolder folder;
    QVERIFY2(folder.create({"d:One", "d:Two"}), qPrintable(folder.error()));
    const FolderTree list(folder.path());
    // With two subfolders the valid indexes end at 1, so 2 is the first one past them, and
    // -ancestorCount() - 1 is the first one beyond the root. The other two are the ends of qint16.
    for (const qint16 index :
         {qint16(2), qint16(32767), qint16(-list.ancestorCount() - 1), qint16(-32768)}) {
        const std::optional<RuntimeError> failure = errorOf([&] { list.entry(index); });
        QVERIFY2(failure, qPrintable(QString::number(index)));
        QCOMPARE(failure->number(), errors::InvalidPropertyArrayIndex);
    }
}

// Real folders, to show the count itself and not a stand-in. 32768 empty folders take about a
// second in memory (/dev/shm) and ten times that on a disk.
void TestFolderTree::moreSubfoldersThanACountHoldsGive6()
{
    const QString inMemory = QStringLiteral("/dev/shm");
    TempFolder folder(::access("/dev/shm", W_OK) == 0 ? inMemory : QString());
    QVERIFY(folder.isValid());
    // The names 0 to 32766 make 32767 folders, the largest count a qint16 holds. The last entry is
    // "32766" because names sort by their numbers; sorted as text, "9999" would be last.
    for (int i = 0; i < 32767; ++i)
        QVERIFY(::mkdir((folder.pathBytes() + '/' + QByteArray::number(i)).constData(), 0755) == 0);
    FolderTree list(folder.path());
    QCOMPARE(list.subfolderCount(), qint16(32767));
    QCOMPARE(list.entry(32766), joinPath(folder.path(), QStringLiteral("32766")));

    QVERIFY(::mkdir((folder.pathBytes() + "/one-too-many").constData(), 0755) == 0);
    // Reading the 32768 entries raises nothing. The error comes when the count is asked for, since
    // 32768 does not fit its type.
    list.refresh();
    const std::optional<RuntimeError> failure = errorOf([&] { list.subfolderCount(); });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::Overflow);
}

// Started in a folder that only relative steps can reach: the list opens it, lists it, and
// opens its subfolders; the plain files list too.
void TestFolderTree::opensAFolderDeeperThanAPath()
{
    TempFolder parent;
    QVERIFY2(parent.create({}), qPrintable(parent.error()));
    const DeepFolder deep(parent.pathBytes());
    QVERIFY(deep.isValid());
    QVERIFY(deep.makeFolder("Inner"));
    QVERIFY(deep.makeFile("File.txt", "f"));

    QVERIFY_THROWS_NO_EXCEPTION(changeWorkingDirectory(deep.path()));
    // The optional lets the list be built inside the macro's try block and still live after it.
    std::optional<FolderTree> list;
    QVERIFY_THROWS_NO_EXCEPTION(list.emplace());
    QCOMPARE(encodeName(list->path()), deep.pathBytes());
    QCOMPARE(subfolderNames(*list), QStringList{"Inner"});
    QVERIFY_THROWS_NO_EXCEPTION(list->setPath(list->entry(0)));
    QCOMPARE(list->subfolderCount(), qint16(0));
    QCOMPARE(listFolder(deep.path(), EntryKind::PlainFile), std::vector<QString>{"File.txt"});
    // Climb out before the folders go, so that the working directory is never a removed one.
    QVERIFY_THROWS_NO_EXCEPTION(changeWorkingDirectory(m_savedWorkingDirectory));
}

// exFAT holds 255 UTF-16 units, up to 765 bytes; a name cut to d_name's declared 256 bytes
// would name nothing, and opening it would fail with 76.
void TestFolderTree::listsAndOpensNamesOver256BytesOnExfat()
{
    const ExfatMount exfat;
    if (!exfat.isMounted())
        QSKIP(qPrintable(exfat.unavailableReason()));
    TempFolder folder(exfat.mountPoint());
    // The two names meet a cut at 256 bytes differently: here 4 + 126 × 2 = 256 falls between two
    // letters, while in the next one 85 × 3 = 255 puts it inside the 86th.
    const QByteArray longName = "Dir " + QByteArray("\xD0\x96").repeated(135); // 274 bytes
    const QByteArray longest = QByteArray("\xE2\x92\xB6").repeated(255);       // 765 bytes
    QVERIFY2(folder.create({"d:" + longName, "d:" + longName + "/Inner", "d:" + longest,
                            "f:" + longest + "/File=f"}),
             qPrintable(folder.error()));

    FolderTree list(folder.path());
    QCOMPARE(subfolderNames(list), (QStringList{decodeName(longest), decodeName(longName)}));
    QVERIFY_THROWS_NO_EXCEPTION(list.setPath(joinPath(folder.path(), decodeName(longName))));
    QCOMPARE(subfolderNames(list), QStringList{"Inner"});
    QCOMPARE(listFolder(joinPath(folder.path(), decodeName(longest)), EntryKind::PlainFile),
             std::vector<QString>{"File"});
}

QTEST_APPLESS_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
