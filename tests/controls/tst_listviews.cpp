// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/entrypathrole.h"
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "runtime/namecodec.h"
#include "runtime/runtimeerror.h"
#include "support/makeentries.h"
#include "support/platformfacts.h"
#include "support/shownnames.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using runtime::RuntimeError;
using namespace controls;

namespace {

QPoint centreOfRow(const QListView &view, int row)
{
    return view.visualRect(view.model()->index(row, 0)).center();
}

// A row's text as the list has the style cut it to the list's width.
template <typename List> class PaintedList : public List
{
public:
    QString shownText(int row)
    {
        QStyleOptionViewItem option;
        this->initViewItemOption(&option);
        const QString text = this->model()->index(row, 0).data().toString();
        return option.fontMetrics.elidedText(text, option.textElideMode, this->viewport()->width());
    }
};

// Where the first of each row's painted pixels stands, from the row's left edge: the
// indentation, plus the same margin on every row that shows the same icon.
QList<int> paintedStarts(QListView &list, int rows)
{
    list.selectionModel()->clear();
    // A focused list with no highlighted row marks its whole inside, which would hide where
    // each row starts.
    list.clearFocus();
    const QImage image = list.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // Below the last row, where the list shows nothing but its background.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QList<int> starts;
    for (int row = 0; row < rows; ++row) {
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        const QRect pixels =
            QRect(QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio)),
                  QPoint(qRound(rect.right() * ratio), qRound(rect.bottom() * ratio)))
                .intersected(image.rect());
        int start = -1;
        for (int x = pixels.left(); x <= pixels.right() && start < 0; ++x) {
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                if (image.pixel(x, y) != background) {
                    start = qRound((x - pixels.left()) / ratio);
                    break;
                }
            }
        }
        starts << start;
    }
    return starts;
}

} // namespace

// The folder list and the file list, on a folder tree made for each test.
class TestListViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void folderListNumbersAncestorsAndSubfolders();
    void folderListSetPathPicksNothing();
    void folderListSingleClickPicks();
    void folderListEnterPicksArrowsDoNot();
    void folderListRefreshShowsNewNames();
    void folderListKeepsFolderWhenPathFails();
    void folderListLeavesOutHiddenFolders();
    void folderListIndentsEachLevelUpToAThirdOfItsWidth();
    void folderListTellsAScreenReaderWhereEachFolderStands();

    void fileListShowsSortedPlainFiles();
    void fileListRefreshShowsNewNames();
    void fileListKeepsFilesWhenPathFails();
    void listsOpenOnAWorkingDirectoryThatIsNotUtf8();
    void longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip_data();
    void longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_startDirectory;
};

// The lists sort as a person reads; in the C locale that is code-unit order, so the suite
// reads as an English-speaking user would.
void TestListViews::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestListViews::init()
{
    m_startDirectory = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QDir(m_dir->path()).canonicalPath();
    makeFolder(m_root + "/top/Beta");
    makeFolder(m_root + "/top/alpha");
    makeFolder(m_root + "/top/Gamma 10");
    makeFolder(m_root + "/top/Gamma 9");
    makeFolder(m_root + "/top/.hidden");
    QVERIFY(platformfacts::hide(m_root + "/top/.hidden"));
    makeFile(m_root + "/top/b.txt");
    makeFile(m_root + "/top/A.TXT");
    makeFile(m_root + "/top/file 10");
    makeFile(m_root + "/top/file 9");
    makeFile(m_root + "/top/.dotfile");
    QVERIFY(platformfacts::hide(m_root + "/top/.dotfile"));
    QVERIFY(QDir::setCurrent(m_root + "/top"));
}

void TestListViews::cleanup()
{
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_dir.reset();
}

void TestListViews::folderListNumbersAncestorsAndSubfolders()
{
    FolderListView list;
    QCOMPARE(list.path(), m_root + "/top");
    QCOMPARE(list.subfolderCount(), qint16(4));
    QCOMPARE(list.entry(-1), m_root + "/top");
    QCOMPARE(list.entry(-2), m_root);
    QCOMPARE(list.entry(0), m_root + "/top/alpha");
    QCOMPARE(list.entry(1), m_root + "/top/Beta");
    QCOMPARE(list.entry(2), m_root + "/top/Gamma 9");
    QCOMPARE(list.entry(3), m_root + "/top/Gamma 10");
    QCOMPARE(list.highlightedIndex(), qint16(-1));

    // Shown: the root, each ancestor, the open folder, then the subfolders, by name.
    const QStringList shown = shownNames(list);
    const int depth = int(m_root.count('/')) + 1;
    QCOMPARE(shown.size(), depth + 1 + 4);
    // The root is "/" on POSIX, the drive (C:\) on Windows.
    QCOMPARE(shown.first(), QDir::toNativeSeparators(m_root.left(m_root.indexOf('/') + 1)));
    QCOMPARE(shown.at(depth), QStringLiteral("top"));
    QCOMPARE(shown.mid(depth + 1), QStringList({"alpha", "Beta", "Gamma 9", "Gamma 10"}));

    // The highlight as the arrow keys move it, read back in the list's numbering.
    list.setCurrentIndex(list.model()->index(depth - 1, 0));
    QCOMPARE(list.highlightedIndex(), qint16(-2));
    list.setCurrentIndex(list.model()->index(depth + 1 + 3, 0));
    QCOMPARE(list.highlightedIndex(), qint16(3));
    QCOMPARE(list.currentIndex().data().toString(), QStringLiteral("Gamma 10"));
}

void TestListViews::folderListSetPathPicksNothing()
{
    FolderListView list;
    QSignalSpy clicks(&list, &FolderListView::picked);
    list.setPath(m_root + "/top/Beta");
    QCOMPARE(list.path(), m_root + "/top/Beta");
    QCOMPARE(list.subfolderCount(), qint16(0));
    QCOMPARE(list.highlightedIndex(), qint16(-1));
    QCOMPARE(clicks.count(), 0);
}

void TestListViews::folderListSingleClickPicks()
{
    FolderListView list;
    list.resize(200, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicks(&list, &FolderListView::picked);

    const int betaRow = int(m_root.count('/')) + 2 + 1;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOfRow(list, betaRow));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(list.highlightedIndex(), qint16(1));
    QCOMPARE(list.entry(list.highlightedIndex()), m_root + "/top/Beta");
    QCOMPARE(list.path(), m_root + "/top");
}

void TestListViews::folderListEnterPicksArrowsDoNot()
{
    FolderListView list;
    list.resize(200, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    QSignalSpy clicks(&list, &FolderListView::picked);

    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(list.highlightedIndex(), qint16(1));
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(list.highlightedIndex(), qint16(0));
}

void TestListViews::folderListRefreshShowsNewNames()
{
    FolderListView list;
    QVERIFY(platformfacts::renameCaseOnly(m_root + "/top/Beta", m_root + "/top/BETA"));
    makeFolder(m_root + "/top/delta");
    QCOMPARE(list.entry(1), m_root + "/top/Beta");
    list.refresh();
    QCOMPARE(list.subfolderCount(), qint16(5));
    QCOMPARE(list.entry(1), m_root + "/top/BETA");
    QCOMPARE(list.entry(2), m_root + "/top/delta");
    QCOMPARE(list.highlightedIndex(), qint16(-1));
    QVERIFY(shownNames(list).contains("BETA"));
}

void TestListViews::folderListKeepsFolderWhenPathFails()
{
    FolderListView list;
    const QStringList before = shownNames(list);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, list.setPath(m_root + "/top/missing"));
    QCOMPARE(list.path(), m_root + "/top");
    QCOMPARE(shownNames(list), before);
}

void TestListViews::folderListLeavesOutHiddenFolders()
{
    FolderListView list;
    for (qint16 i = 0; i < list.subfolderCount(); ++i)
        QVERIFY2(!list.entry(i).endsWith("/.hidden"), qPrintable(list.entry(i)));
    QVERIFY(!shownNames(list).contains(".hidden"));
}

void TestListViews::fileListShowsSortedPlainFiles()
{
    FileListView list;
    QCOMPARE(list.path(), QDir::currentPath());
    const QStringList expected = {"A.TXT", "b.txt", "file 9", "file 10"};
    QCOMPARE(shownNames(list), expected);
}

void TestListViews::fileListRefreshShowsNewNames()
{
    FileListView list;
    QVERIFY(platformfacts::renameCaseOnly(m_root + "/top/A.TXT", m_root + "/top/a.txt"));
    list.refresh();
    QCOMPARE(shownNames(list), QStringList({"a.txt", "b.txt", "file 9", "file 10"}));

    list.setPath(m_root + "/top/Beta");
    QCOMPARE(list.path(), m_root + "/top/Beta");
    QVERIFY(shownNames(list).isEmpty());
}

// Regression: the file list once took Qt's own decoding of the working directory, which turns
// such bytes into U+FFFD and so names a folder that does not exist; the program ended at start.
void TestListViews::listsOpenOnAWorkingDirectoryThatIsNotUtf8()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Windows names are UTF-16 text: a name that is not UTF-8 does not exist there");
    const QByteArray folder = QFile::encodeName(m_root) + "/Caf\xe9";
    QVERIFY(platformfacts::makeRawFolder(folder));
    // QTemporaryDir removes by Qt's decoding of the names, which does not name this folder.
    const auto removeFolder = qScopeGuard([&] {
        ::unlink((folder + "/Menu.TXT").constData());
        ::rmdir(folder.constData());
    });
    QVERIFY(::close(::open((folder + "/Menu.TXT").constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    QVERIFY(::chdir(folder.constData()) == 0);

    FolderListView folders;
    FileListView files;
    QCOMPARE(folders.path(), runtime::decodeName(folder));
    QCOMPARE(files.path(), runtime::decodeName(folder));
    QCOMPARE(shownNames(files), QStringList({"Menu.TXT"}));
}

void TestListViews::fileListKeepsFilesWhenPathFails()
{
    FileListView list;
    const QStringList before = shownNames(list);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, list.setPath(m_root + "/top/missing"));
    QCOMPARE(list.path(), QDir::currentPath());
    QCOMPARE(shownNames(list), before);
}

void TestListViews::longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip_data()
{
    QTest::addColumn<bool>("folderList");
    QTest::addColumn<QString>("name");
    QTest::newRow("file list, extension kept in view")
        << false << "Holiday by the sea with the whole family, day 3 IMG_0042.JPG";
    QTest::newRow("folder list, end of the name kept in view")
        << true << "Scans from the old family albums, box number 17 RAW";
}

// The end of a name is often what a run changes (its extension), so a name too long for its
// row loses its middle, and the row's tool tip gives it whole.
void TestListViews::longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip()
{
    QFETCH(bool, folderList);
    QFETCH(QString, name);
    const QString folder = m_root + "/top";
    if (folderList)
        makeFolder(folder + "/" + name);
    else
        makeFile(folder + "/" + name);
    PaintedList<FolderListView> dirList;
    PaintedList<FileListView> fileList;
    QListView *list = folderList ? static_cast<QListView *>(&dirList) : &fileList;
    list->resize(121, 111);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const int row = int(shownNames(*list).indexOf(name));
    QVERIFY(row >= 0);

    const QString shown = folderList ? dirList.shownText(row) : fileList.shownText(row);
    QVERIFY2(shown.size() < name.size(), qPrintable(shown));
    QVERIFY2(shown.startsWith(name.left(4)), qPrintable(shown));
    QVERIFY2(shown.endsWith(name.right(4)), qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));

    const QModelIndex index = list->model()->index(row, 0);
    const QString toolTip = index.data(Qt::ToolTipRole).toString();
    QCOMPARE(toolTip, folderList ? QDir::toNativeSeparators(folder + "/" + name) : name);
    QCOMPARE(index.data(EntryPathRole).toString(), folder + "/" + name);
}

// Rows 0 to 3 are the root and the ancestors down to the open folder, each a level deeper
// than the one before and all with the same icon, so their first pixels show the indentation.
void TestListViews::folderListIndentsEachLevelUpToAThirdOfItsWidth()
{
    QVERIFY2(m_root.count('/') >= 2, qPrintable(m_root));
    FolderListView list;
    list.setPath(m_root + "/top");
    list.resize(200, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    const QList<int> wide = paintedStarts(list, 4);
    const int step = wide.at(1) - wide.at(0);
    QVERIFY2(wide.at(0) >= 0 && step > 0, qPrintable(QString::number(step)));
    QCOMPARE(wide.at(2) - wide.at(1), step);
    QCOMPARE(wide.at(3) - wide.at(2), step);

    // So narrow that a third of the width lies between the second level and the third.
    const int width = 3 * (2 * step + step / 2);
    list.resize(width, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.width(), width);
    const QList<int> narrow = paintedStarts(list, 4);
    QCOMPARE(narrow.at(1) - narrow.at(0), step);
    QCOMPARE(narrow.at(2) - narrow.at(0), 2 * step);
    QCOMPARE(narrow.at(3) - narrow.at(0), width / 3);
}

// What a screen reader says of each row beside its name: the folders above the open one, the
// open folder itself, and the subfolders that a pick would open.
void TestListViews::folderListTellsAScreenReaderWhereEachFolderStands()
{
    FolderListView list;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(face);
    const int open = int(m_root.count('/')) + 1;
    const int rows = list.model()->rowCount();
    QCOMPARE(rows, open + 1 + 4);
    QStringList expected;
    for (int row = 0; row < rows; ++row)
        expected << (row < open ? "folder above" : row == open ? "open folder" : "subfolder");

    QStringList told;
    for (int row = 0; row < rows; ++row) {
        QAccessibleInterface *cell = face->child(row);
        QVERIFY2(cell, qPrintable(QString::number(row)));
        QCOMPARE(cell->text(QAccessible::Name), shownNames(list).at(row));
        told << cell->text(QAccessible::Description);
    }
    QCOMPARE(told, expected);
}

QTEST_MAIN(TestListViews)
#include "tst_listviews.moc"
