// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/checkbox.h"
#include "controls/entrypathrole.h"
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "controls/messageboxservice.h"
#include "controls/optionbutton.h"
#include "runtime/namecodec.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/makeentries.h"
#include "support/platformfacts.h"
#include "support/shownnames.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

} // namespace

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkBoxHoldsCheckStates_data();
    void checkBoxHoldsCheckStates();
    void checkBoxRefusesOtherValues_data();
    void checkBoxRefusesOtherValues();
    void checkBoxClickTogglesBetweenZeroAndOne_data();
    void checkBoxClickTogglesBetweenZeroAndOne();

    void optionButtonsSelectOneAndClearOthers();
    void optionButtonsCanBothBeClear();
    void optionButtonClickSelectsAndClearsTheOther();

    void folderListNumbersAncestorsAndSubfolders();
    void folderListSetPathPicksNothing();
    void folderListSingleClickPicks();
    void folderListEnterPicksArrowsDoNot();
    void folderListRefreshShowsNewNames();
    void folderListKeepsFolderWhenPathFails();
    void folderListLeavesOutHiddenFolders();

    void fileListShowsSortedPlainFiles();
    void fileListRefreshShowsNewNames();
    void fileListKeepsFilesWhenPathFails();
    void listsOpenOnAWorkingDirectoryThatIsNotUtf8();
    void longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip_data();
    void longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip();

    void messageBoxShowsPromptAndTitleVerbatim();
    void messageBoxRefusesOtherButtonValues();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_startDirectory;
};

// The lists sort as a person reads; in the C locale that is code-unit order, so the suite
// reads as an English-speaking user would.
void TestControls::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestControls::init()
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

void TestControls::cleanup()
{
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_dir.reset();
}

void TestControls::checkBoxHoldsCheckStates_data()
{
    QTest::addColumn<qint16>("value");
    QTest::addColumn<Qt::CheckState>("shown");
    QTest::newRow("0 unchecked") << qint16(0) << Qt::Unchecked;
    QTest::newRow("1 checked") << qint16(1) << Qt::Checked;
    QTest::newRow("2 grayed") << qint16(2) << Qt::PartiallyChecked;
}

void TestControls::checkBoxHoldsCheckStates()
{
    QFETCH(qint16, value);
    QFETCH(Qt::CheckState, shown);
    CheckBox box(QStringLiteral("Files"));
    box.setValue(value);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.checkState(), shown);
}

void TestControls::checkBoxRefusesOtherValues_data()
{
    QTest::addColumn<qint16>("value");
    QTest::newRow("3") << qint16(3);
    QTest::newRow("-1") << qint16(-1);
    QTest::newRow("32767") << qint16(32767);
    QTest::newRow("-32768") << qint16(-32768);
}

void TestControls::checkBoxRefusesOtherValues()
{
    QFETCH(qint16, value);
    CheckBox box(QStringLiteral("Files"));
    box.setValue(2);
    const std::optional<RuntimeError> error = errorOf([&] { box.setValue(value); });
    QVERIFY2(error, "the value was accepted");
    QCOMPARE(error->number(), runtime::errors::InvalidPropertyValue);
    QVERIFY2(error->description().contains("Files"), qPrintable(error->description()));
    QCOMPARE(box.value(), qint16(2));
}

// From grayed a click checks, as Qt's tristate cycle and Windows' check boxes both do.
void TestControls::checkBoxClickTogglesBetweenZeroAndOne_data()
{
    QTest::addColumn<qint16>("before");
    QTest::addColumn<qint16>("afterOne");
    QTest::addColumn<qint16>("afterTwo");
    QTest::newRow("from 0") << qint16(0) << qint16(1) << qint16(0);
    QTest::newRow("from 1") << qint16(1) << qint16(0) << qint16(1);
    QTest::newRow("from 2 grayed") << qint16(2) << qint16(1) << qint16(0);
}

void TestControls::checkBoxClickTogglesBetweenZeroAndOne()
{
    QFETCH(qint16, before);
    QFETCH(qint16, afterOne);
    QFETCH(qint16, afterTwo);
    QWidget window;
    auto *box = new CheckBox(QStringLiteral("Files"), &window);
    box->setGeometry(10, 10, 80, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    box->setValue(before);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(box->value(), afterOne);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->value(), afterTwo);
}

void TestControls::optionButtonsSelectOneAndClearOthers()
{
    QWidget window;
    auto *lower = new OptionButton(QStringLiteral("Lower Case"), &window);
    auto *upper = new OptionButton(QStringLiteral("Upper Case"), &window);
    QWidget elsewhere;
    auto *stranger = new OptionButton(QStringLiteral("elsewhere"), &elsewhere);
    stranger->setValue(true);

    lower->setValue(true);
    QVERIFY(lower->value());
    QVERIFY(!upper->value());
    upper->setValue(true);
    QVERIFY(!lower->value());
    QVERIFY(upper->value());
    QVERIFY2(stranger->value(), "a button of another container is not in the group");
}

void TestControls::optionButtonsCanBothBeClear()
{
    QWidget window;
    auto *lower = new OptionButton(QStringLiteral("Lower Case"), &window);
    auto *upper = new OptionButton(QStringLiteral("Upper Case"), &window);
    lower->setValue(true);
    lower->setValue(false);
    QVERIFY(!lower->value());
    QVERIFY(!upper->value());

    upper->setValue(true);
    lower->setValue(false);
    QVERIFY2(upper->value(), "clearing one leaves the other as it is");
    upper->setValue(false);
    QVERIFY(!upper->value());
}

void TestControls::optionButtonClickSelectsAndClearsTheOther()
{
    QWidget window;
    auto *lower = new OptionButton(QStringLiteral("Lower Case"), &window);
    auto *upper = new OptionButton(QStringLiteral("Upper Case"), &window);
    lower->setGeometry(10, 10, 100, 20);
    upper->setGeometry(10, 40, 100, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    lower->setValue(true);
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY(upper->value());
    QVERIFY(!lower->value());
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY2(upper->value(), "a click on the selected button leaves it selected");

    upper->setValue(false);
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY2(lower->value(), "a click selects from neither selected");
    QVERIFY(!upper->value());
}

void TestControls::folderListNumbersAncestorsAndSubfolders()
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

void TestControls::folderListSetPathPicksNothing()
{
    FolderListView list;
    QSignalSpy clicks(&list, &FolderListView::picked);
    list.setPath(m_root + "/top/Beta");
    QCOMPARE(list.path(), m_root + "/top/Beta");
    QCOMPARE(list.subfolderCount(), qint16(0));
    QCOMPARE(list.highlightedIndex(), qint16(-1));
    QCOMPARE(clicks.count(), 0);
}

void TestControls::folderListSingleClickPicks()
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

void TestControls::folderListEnterPicksArrowsDoNot()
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

void TestControls::folderListRefreshShowsNewNames()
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

void TestControls::folderListKeepsFolderWhenPathFails()
{
    FolderListView list;
    const QStringList before = shownNames(list);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, list.setPath(m_root + "/top/missing"));
    QCOMPARE(list.path(), m_root + "/top");
    QCOMPARE(shownNames(list), before);
}

void TestControls::folderListLeavesOutHiddenFolders()
{
    FolderListView list;
    for (qint16 i = 0; i < list.subfolderCount(); ++i)
        QVERIFY2(!list.entry(i).endsWith("/.hidden"), qPrintable(list.entry(i)));
    QVERIFY(!shownNames(list).contains(".hidden"));
}

void TestControls::fileListShowsSortedPlainFiles()
{
    FileListView list;
    QCOMPARE(list.path(), QDir::currentPath());
    const QStringList expected = {"A.TXT", "b.txt", "file 9", "file 10"};
    QCOMPARE(shownNames(list), expected);
    QCOMPARE(shownNames(list), expected);
}

void TestControls::fileListRefreshShowsNewNames()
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
void TestControls::listsOpenOnAWorkingDirectoryThatIsNotUtf8()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Windows names are UTF-16 text: a name that is not UTF-8 does not exist there");
    const QByteArray folder = QFile::encodeName(m_root) + "/Caf\xe9";
    QVERIFY(platformfacts::makeRawFolder(folder));
    QVERIFY(::close(::open((folder + "/Menu.TXT").constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    QVERIFY(::chdir(folder.constData()) == 0);

    FolderListView folders;
    FileListView files;
    QCOMPARE(folders.path(), runtime::decodeName(folder));
    QCOMPARE(files.path(), runtime::decodeName(folder));
    QCOMPARE(shownNames(files), QStringList({"Menu.TXT"}));
}

void TestControls::fileListKeepsFilesWhenPathFails()
{
    FileListView list;
    const QStringList before = shownNames(list);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, list.setPath(m_root + "/top/missing"));
    QCOMPARE(list.path(), QDir::currentPath());
    QCOMPARE(shownNames(list), before);
}

// The one place that meets a real message box: it is read and dismissed from a timer while
// showMessage waits on it.
void TestControls::longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip_data()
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
void TestControls::longNamesAreCutInTheMiddleWithTheWholeNameAsToolTip()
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

void TestControls::messageBoxShowsPromptAndTitleVerbatim()
{
    const QString prompt = QStringLiteral("<b>An case</b> conversion  error & more");
    const QString title = QStringLiteral("Error -5");
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::Warning;
    int seenButtons = -1;
    Qt::WindowModality seenModality = Qt::NonModal;
    Qt::TextFormat seenFormat = Qt::RichText;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenButtons = int(box->buttons().size());
        seenModality = box->windowModality();
        seenFormat = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    MessageBoxService().showMessage(prompt, 0, title);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenText, prompt);
    QCOMPARE(seenFormat, Qt::PlainText);
    QCOMPARE(seenIcon, QMessageBox::NoIcon);
    QCOMPARE(seenButtons, 1);
    QCOMPARE(seenModality, Qt::ApplicationModal);
}

void TestControls::messageBoxRefusesOtherButtonValues()
{
    const std::optional<RuntimeError> error = errorOf([] {
        MessageBoxService().showMessage(QStringLiteral("prompt"), 1, QStringLiteral("title"));
    });
    QVERIFY2(error, "buttons value 1 was accepted");
    QCOMPARE(error->number(), runtime::errors::InvalidProcedureCall);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
