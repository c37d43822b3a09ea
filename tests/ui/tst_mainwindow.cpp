// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window itself: its layout, its keyboard use, the lists, the options at load and at
// close.

#include "mainwindowtest.h"
#include "support/platformfacts.h"

using namespace controls;
using ui::aboutWindow;
using ui::mainWindow;

namespace {

// The width the style leaves a button's caption.
int captionRoom(QAbstractButton *button)
{
    // initFrom() copies the widget's state, rectangle and font metrics but knows nothing of
    // captions, so the text is set separately. The style needs both to work out its rectangles.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // For check boxes, and for option buttons below, the style's contents rectangle leaves out the
    // indicator, so the result is narrower than the widget.
    if (qobject_cast<QCheckBox *>(button))
        return button->style()
            ->subElementRect(QStyle::SE_CheckBoxContents, &option, button)
            .width();
    if (qobject_cast<QRadioButton *>(button)) {
        return button->style()
            ->subElementRect(QStyle::SE_RadioButtonContents, &option, button)
            .width();
    }
    // The style has no contents rectangle of that kind in use here for a push button, so the
    // margin is taken off both sides. With a margin of 4, a button 49 wide would leave 49 - 8 =
    // 41.
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return button->width() - 2 * margin;
}

// The ways the user closes the main window.
enum class Closing
{
    ExitButton,
    AltX,
    CloseBox,
    // This way is indirect: the test starts a Set Case run with "Auto Close" checked, and the end
    // of the run closes the window.
    AutoClose,
};

} // namespace

// Lets a Closing travel through a test's data table as a column. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Closing)

class TestMainWindow : public MainWindowTest
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not
    // run as a test itself: it fills the table for the slot of the same name, which then runs once
    // per row.
    void opensWithDesignValuesOnWorkingDirectory();
    void layoutFitsTheClientArea();
    void controlsStandAtTheirDesignPlacesAtTheDesignSize();
    void enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges_data();
    void enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges();
    void windowsGoNoSmallerThanTheirDesign();
    void menuBarHoldsAboutFirst();
    void everyControlHasItsAccessibleName_data();
    void everyControlHasItsAccessibleName();
    void listsDescribeTheFolderTheyList();
    void aMissingControlFailsItsTestAlone();
    void focusOnSetCaseAndTabOrder();
    void storedOptionsAreRestoredAtLoad_data();
    void storedOptionsAreRestoredAtLoad();
    void setCaseRenamesAndListsShowNewNames_data();
    void setCaseRenamesAndListsShowNewNames();
    void singleClickOpensSubfolderAndAncestor();
    void enterOpensTheHighlightedFolder();
    void everyWayOfClosingSavesTheOptions_data();
    void everyWayOfClosingSavesTheOptions();
    void keyboardAloneRunsSetCaseAndOpensAbout();
    void iconIsSharpAtEverySize();
};

void TestMainWindow::opensWithDesignValuesOnWorkingDirectory()
{
    open();
    // The four leading spaces belong to the title and count in the comparison.
    QCOMPARE(mainWindow->windowTitle(), QStringLiteral("    Namesmith"));
    QCOMPARE(mainWindow->centralWidget()->size(), QSize(285, 210));
    QVERIFY(!mainWindow->windowIcon().isNull());

    QCOMPARE(control<CheckBox>(mainWindow, "filesCheck")->text(), QStringLiteral("Files"));
    QCOMPARE(control<CheckBox>(mainWindow, "foldersCheck")->text(), QStringLiteral("Folders"));
    QCOMPARE(control<CheckBox>(mainWindow, "autoCloseCheck")->text(), QStringLiteral("Auto Close"));
    QCOMPARE(control<OptionButton>(mainWindow, "lowerCaseOption")->text(),
             QStringLiteral("Lower Case"));
    QCOMPARE(control<OptionButton>(mainWindow, "upperCaseOption")->text(),
             QStringLiteral("Upper Case"));
    QCOMPARE(control<QPushButton>(mainWindow, "setCaseButton")->text(), QStringLiteral("Set Case"));
    // text() gives the caption with its ampersand, which makes X the access key. The Alt+X way of
    // closing depends on it.
    QCOMPARE(control<QPushButton>(mainWindow, "exitButton")->text(), QStringLiteral("E&xit"));
    for (const char *name : {"setCaseButton", "exitButton"}) {
        QVERIFY(!control<QPushButton>(mainWindow, name)->isDefault());
        QVERIFY(!control<QPushButton>(mainWindow, name)->autoDefault());
    }

    // Nothing stored: the design values.
    QCOMPARE(control<CheckBox>(mainWindow, "filesCheck")->value(), qint16(1));
    QCOMPARE(control<CheckBox>(mainWindow, "foldersCheck")->value(), qint16(1));
    QCOMPARE(control<CheckBox>(mainWindow, "autoCloseCheck")->value(), qint16(0));
    // With nothing stored, exactly one of the pair is set. That is a design value and not a rule
    // of the buttons: a stored "Lower=False" alone leaves both unset.
    QVERIFY(control<OptionButton>(mainWindow, "lowerCaseOption")->value());
    QVERIFY(!control<OptionButton>(mainWindow, "upperCaseOption")->value());
    // This has to come before anything closes the window, because closing writes the options.
    QVERIFY2(QDir(m_settingsFolder).isEmpty(), "nothing is written at start");

    QCOMPARE(control<FolderListView>(mainWindow, "folderList")->path(), m_work);
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->path(), m_work);
    // The file list leaves out the folders MixedCase and Sub, which lie in the same working
    // folder, and shows the names in the case they have on disk.
    QCOMPARE(shownNames(control<FileListView>(mainWindow, "fileList")),
             QStringList({"Other.Doc", "ReadMe.TXT"}));
    QVERIFY(!control<FolderListView>(mainWindow, "folderList")->accessibleName().isEmpty());
    QVERIFY(!control<FileListView>(mainWindow, "fileList")->accessibleName().isEmpty());
}

// Every control lies inside the client area, and every caption fits its control in the font
// the platform gives it. The progress indication of long runs is there too, hidden.
void TestMainWindow::layoutFitsTheClientArea()
{
    open();
    QWidget *client = mainWindow->centralWidget();
    // Direct children only, so that inner parts of the lists, such as their viewports, are not
    // taken for controls.
    const QWidgetList controls = client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Nine controls and the progress indication. The count also keeps the loop below from passing
    // over an empty or shortened list; a new control has to be counted here.
    QCOMPARE(controls.size(), 10);
    QVERIFY(!progressIndicator(mainWindow)->isVisible());
    for (QWidget *a : controls) {
        QVERIFY2(client->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto *button = qobject_cast<QAbstractButton *>(a)) {
            // The ampersand is not drawn, so "E&xit" is measured as "Exit".
            QVERIFY2(captionRoom(button) >= button->fontMetrics().horizontalAdvance(
                                                QString(button->text()).remove('&')),
                     qPrintable(a->objectName() + " clips its caption"));
        }
    }
}

void TestMainWindow::controlsStandAtTheirDesignPlacesAtTheDesignSize()
{
    open();
    // The places below hold at this size alone, so a wrong client size is reported first, before
    // it shows up as a series of misplaced controls.
    QCOMPARE(mainWindow->centralWidget()->size(), QSize(285, 210));
    // Each rectangle is x, y, width, height within the client area. The progress bar spans x 16 to
    // 272 and y 160 to 192, which just reaches the right and bottom edges of the Exit button (224
    // + 49 - 1 = 272, 168 + 25 - 1 = 192).
    const std::pair<const char *, QRect> design[] = {
        {"folderList", {16, 8, 121, 111}},       {"fileList", {152, 8, 121, 110}},
        {"filesCheck", {16, 128, 49, 17}},       {"foldersCheck", {72, 128, 65, 17}},
        {"autoCloseCheck", {160, 128, 97, 17}},  {"lowerCaseOption", {16, 160, 105, 17}},
        {"upperCaseOption", {16, 176, 105, 17}}, {"setCaseButton", {144, 168, 65, 25}},
        {"exitButton", {224, 168, 49, 25}},      {"progressBar", {16, 160, 257, 33}},
    };
    for (const auto &[name, geometry] : design)
        QCOMPARE(control<QWidget>(mainWindow, name)->geometry(), geometry);
}

void TestMainWindow::enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges_data()
{
    QTest::addColumn<QSize>("growth");
    QTest::newRow("wider and taller") << QSize(300, 200);
    // An odd width cannot be halved: the lists' 121 + 121 = 242 becomes 283, so one list gets 142
    // and the other 141. The gap between them must not absorb the spare pixel.
    QTest::newRow("odd growth: the lists' gap stays") << QSize(41, 7);
    QTest::newRow("taller only") << QSize(0, 120);
    QTest::newRow("wider only") << QSize(120, 0);
}

// The lists take the room; what lies below them keeps its distance to the bottom edge, the
// buttons to the bottom right corner, "Auto Close" to the file list above it; the progress
// indication still covers the option buttons and both buttons.
void TestMainWindow::enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges()
{
    QFETCH(QSize, growth);
    open();
    QWidget *client = mainWindow->centralWidget();
    const QStringList names = {
        "folderList",      "fileList",        "filesCheck",    "foldersCheck", "autoCloseCheck",
        "lowerCaseOption", "upperCaseOption", "setCaseButton", "exitButton",   "progressBar"};
    // The places are recorded before the resize; every later check compares against them and not
    // against fixed numbers.
    QHash<QString, QRect> before;
    for (const QString &name : names)
        before[name] = control<QWidget>(mainWindow, qPrintable(name))->geometry();
    const QSize designClient = client->size();
    // Growth is added to the whole window, yet the client area must grow by the same amount, since
    // the menu bar's height does not change.
    mainWindow->resize(mainWindow->size() + growth);
    // The window system may deliver the new size late, so the check is repeated until it holds.
    // The geometries read below are only meaningful after it.
    QTRY_COMPARE(client->size(), designClient + growth);
    const auto now = [&](const char *name) {
        return control<QWidget>(mainWindow, name)->geometry();
    };
    // QRect::bottom() and right() name the last pixel inside, so these distances are one more than
    // the free pixels: for the Exit button 210 - 192 = 18. The extra one is the same before and
    // after and cancels out.
    const auto fromBottom = [&](const QRect &r, int height) { return height - r.bottom(); };
    const auto fromRight = [&](const QRect &r, int width) { return width - r.right(); };

    const QRect folderList = now("folderList");
    const QRect fileList = now("fileList");
    QCOMPARE(folderList.topLeft(), before["folderList"].topLeft());
    QCOMPARE(fileList.top(), before["fileList"].top());
    QCOMPARE(folderList.height(), before["folderList"].height() + growth.height());
    QCOMPARE(fileList.height(), before["fileList"].height() + growth.height());
    // Only the sum is fixed here; the next check allows the two widths to differ by the one pixel
    // that an odd growth leaves over.
    QCOMPARE(folderList.width() + fileList.width(),
             before["folderList"].width() + before["fileList"].width() + growth.width());
    QVERIFY(qAbs(folderList.width() - fileList.width()) <= 1);
    // The gap in the design is 152 - 136 = 16, with 136 the last column of the folder list.
    QCOMPARE(fileList.left() - folderList.right(),
             before["fileList"].left() - before["folderList"].right());
    QCOMPARE(fromRight(fileList, client->width()),
             fromRight(before["fileList"], designClient.width()));

    // mid(2) skips the two lists, which stand first in names and have been checked above. The
    // order of names matters here and for mid(0, 9) below.
    for (const QString &name : names.mid(2)) {
        const QRect r = now(qPrintable(name));
        QCOMPARE(fromBottom(r, client->height()), fromBottom(before[name], designClient.height()));
        // The progress bar is held to both the left and the right edge, so it widens with the
        // window; the other controls keep their size.
        if (name != "progressBar")
            QCOMPARE(r.size(), before[name].size());
    }
    for (const char *name :
         {"filesCheck", "foldersCheck", "lowerCaseOption", "upperCaseOption", "progressBar"})
        QCOMPARE(now(name).left(), before[name].left());
    // The progress bar is in this loop as well as in the one above: with both edges held, its
    // width follows the window.
    for (const char *name : {"setCaseButton", "exitButton", "progressBar"})
        QCOMPARE(fromRight(now(name), client->width()),
                 fromRight(before[name], designClient.width()));
    // "Auto Close" starts 160 - 152 = 8 to the right of the file list's edge and moves with that
    // edge, which shifts by about half of the added width.
    QCOMPARE(now("autoCloseCheck").left() - fileList.left(),
             before["autoCloseCheck"].left() - before["fileList"].left());
    for (const char *name : {"lowerCaseOption", "upperCaseOption", "setCaseButton", "exitButton"})
        QVERIFY2(now("progressBar").contains(now(name)), name);
    // The first nine names leave out the progress bar, which covers other controls by design and
    // would fail the overlap check.
    for (const QString &a : names.mid(0, 9)) {
        QVERIFY2(client->rect().contains(now(qPrintable(a))), qPrintable(a));
        // Pairs that met before the growth are exempt. "Lower Case" covers rows 160 to 176 and
        // "Upper Case" starts at row 176, so QRect already counts them as intersecting.
        for (const QString &b : names.mid(0, 9)) {
            // The design lets the option buttons touch; nothing else may come to overlap.
            const bool apart = !before[a].intersects(before[b]);
            if (a != b && apart)
                QVERIFY2(!now(qPrintable(a)).intersects(now(qPrintable(b))),
                         qPrintable(a + " overlaps " + b));
        }
    }
}

// Made smaller than their design, both windows stop at it.
void TestMainWindow::windowsGoNoSmallerThanTheirDesign()
{
    open();
    // Growing first makes the shrinking below a real change; a window that ignored resize()
    // altogether would fail here: 285 + 100 = 385 and 210 + 100 = 310.
    mainWindow->resize(mainWindow->size() + QSize(100, 100));
    QTRY_COMPARE(mainWindow->centralWidget()->size(), QSize(385, 310));
    mainWindow->resize(10, 10);
    QTRY_COMPARE(mainWindow->centralWidget()->size(), QSize(285, 210));
    // A control at the top left and one at the bottom right show that the layout comes back to its
    // design after growing and shrinking.
    QCOMPARE(control<QWidget>(mainWindow, "folderList")->geometry(), QRect(16, 8, 121, 111));
    QCOMPARE(control<QWidget>(mainWindow, "exitButton")->geometry(), QRect(224, 168, 49, 25));

    showAbout();
    const QSize about = aboutWindow->size();
    QVERIFY(about.width() >= 299 && about.height() >= 311);
    aboutWindow->resize(10, 10);
    // resize() keeps to the minimum size at once, so no waiting is needed. Equality also means
    // that the About window opens at its minimum size, which may be larger than 299 by 311.
    QCOMPARE(aboutWindow->size(), about);
    QVERIFY(aboutWindow->minimumWidth() >= 299 && aboutWindow->minimumHeight() >= 311);
}

void TestMainWindow::everyControlHasItsAccessibleName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const std::pair<const char *, const char *> named[] = {
        {"folderList", "Folder list"},
        {"fileList", "File list"},
        {"filesCheck", "Files"},
        {"foldersCheck", "Folders"},
        {"autoCloseCheck", "Auto Close"},
        {"lowerCaseOption", "Lower Case"},
        {"upperCaseOption", "Upper Case"},
        {"setCaseButton", "Set Case"},
        {"exitButton", "Exit"},
        {"progressBar", "Set Case progress"},
    };
    for (const auto &[control, name] : named)
        QTest::newRow(control) << control << name;
}

// What a screen reader is told, read through the accessibility interface Qt gives it.
void TestMainWindow::everyControlHasItsAccessibleName()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    open();
    // The fetched string named control hides the function template of that name, hence the leading
    // "::".
    QCOMPARE(accessibleName(::control<QWidget>(mainWindow, qPrintable(control))), name);
    QCOMPARE(accessibleName(mainWindow), QStringLiteral("    Namesmith"));
    // No control is left out of the table.
    const QWidget *client = mainWindow->centralWidget();
    // Goes through the children themselves and not the table, so a control added without a name
    // fails even if no row was written for it. Trimming keeps a name of spaces from passing.
    for (QWidget *child : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!accessibleName(child).trimmed().isEmpty(), qPrintable(child->objectName()));
}

void TestMainWindow::listsDescribeTheFolderTheyList()
{
    open();
    auto *folderList = control<FolderListView>(mainWindow, "folderList");
    auto *fileList = control<FileListView>(mainWindow, "fileList");
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    // Paths inside the program use "/", while the description shows the platform's own separators,
    // so the expected text is converted.
    QVERIFY(description(folderList).contains(QDir::toNativeSeparators(m_work)));
    QCOMPARE(description(fileList), "Files in " + QDir::toNativeSeparators(m_work));
    // The descriptions have to follow the open folder; one set once at creation would still name
    // the working folder after this click.
    clickRow(folderList, int(shownNames(folderList).indexOf("Sub")));
    QVERIFY(description(folderList).contains(QDir::toNativeSeparators(m_work + "/Sub")));
    QCOMPARE(description(fileList), "Files in " + QDir::toNativeSeparators(m_work + "/Sub"));
}

// A suite's lookup of a control the window lacks fails that test alone.
void TestMainWindow::aMissingControlFailsItsTestAlone()
{
    open();
    // Marks the next check as an expected failure, and a pass there would itself count as a
    // failure. So control() has to make a failing check of its own on an unknown name; otherwise
    // QVERIFY(missing) would use up the expectation by passing.
    QEXPECT_FAIL("", "the window has no control of that name", Continue);
    auto *missing = control<CheckBox>(mainWindow, "noSuchCheck");
    // The lookup still returns an object, so a test that goes on to use the pointer does not crash
    // the whole suite.
    QVERIFY(missing);
    QVERIFY(!missing->isVisible());
    // No failure is expected any more, so the second lookup of the same name has to succeed and
    // give the same object.
    QCOMPARE(control<CheckBox>(mainWindow, "noSuchCheck"), missing);
}

// "Preview" and "Undo" follow it (their own suites tell more).
void TestMainWindow::menuBarHoldsAboutFirst()
{
    open();
    const QList<QAction *> actions = mainWindow->menuBar()->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.first()->text(), QStringLiteral("About"));
    QCOMPARE(actions.first()->objectName(), QStringLiteral("aboutAction"));
    // An action without a menu is triggered directly, which lets one Enter on the menu bar open
    // the About window.
    QVERIFY2(!actions.first()->menu(), "About is an item, not a menu");
}

void TestMainWindow::focusOnSetCaseAndTabOrder()
{
    open();
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(mainWindow, "setCaseButton"));

    // The list starts with the control after Set Case, where the focus begins, and ends with Set
    // Case: nine Tabs go once round. Both option buttons are stops of their own.
    const QStringList expected = {"folderList",      "filesCheck",      "foldersCheck",
                                  "autoCloseCheck",  "fileList",        "exitButton",
                                  "lowerCaseOption", "upperCaseOption", "setCaseButton"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The focus widget is asked for anew on each pass, since the key has to go to the control
        // that the last Tab reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestMainWindow::storedOptionsAreRestoredAtLoad_data()
{
    QTest::addColumn<QStringList>("stored"); // key=text pairs
    QTest::addColumn<QList<qint16>>("checks");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("upper");
    // "Results" is the stored key of "Auto Close", the third entry in checks. The check boxes are
    // stored as numbers and may hold 2; the option buttons are stored as "True" or "False".
    QTest::newRow("all changed") << QStringList{"Files=0", "Folders=2", "Results=1", "Lower=False",
                                                "Upper=True"}
                                 << QList<qint16>{0, 2, 1} << false << true;
    // The absent "Upper" reads as false and is not derived from "Lower", and the absent check box
    // entries keep their design values 1, 1, 0.
    QTest::newRow("lower false, upper absent: neither")
        << QStringList{"Lower=False"} << QList<qint16>{1, 1, 0} << false << false;
}

void TestMainWindow::storedOptionsAreRestoredAtLoad()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<qint16>, checks);
    QFETCH(bool, lower);
    QFETCH(bool, upper);
    // Stored before open(), because the options are read at load. "Lower=False" splits into the
    // key "Lower" and the text "False".
    for (const QString &entry : stored)
        store(entry.section('=', 0, 0), entry.section('=', 1));
    open();
    QCOMPARE(control<CheckBox>(mainWindow, "filesCheck")->value(), checks[0]);
    QCOMPARE(control<CheckBox>(mainWindow, "foldersCheck")->value(), checks[1]);
    QCOMPARE(control<CheckBox>(mainWindow, "autoCloseCheck")->value(), checks[2]);
    QCOMPARE(control<OptionButton>(mainWindow, "lowerCaseOption")->value(), lower);
    QCOMPARE(control<OptionButton>(mainWindow, "upperCaseOption")->value(), upper);
}

void TestMainWindow::setCaseRenamesAndListsShowNewNames_data()
{
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("lower case") << false << QStringList{"other.doc", "readme.txt"}
                                << QStringList{"mixedcase", "sub"};
    QTest::newRow("upper case") << true << QStringList{"OTHER.DOC", "README.TXT"}
                                << QStringList{"MIXEDCASE", "SUB"};
}

void TestMainWindow::setCaseRenamesAndListsShowNewNames()
{
    QFETCH(bool, upper);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    open();
    // "Lower Case" is set by design, so its row runs without a click.
    if (upper) {
        auto *upperCaseOption = control<OptionButton>(mainWindow, "upperCaseOption");
        // Clicks 8 pixels from the left edge, where the indicator stands, and not at the middle of
        // a widget that is wider than its caption.
        QTest::mouseClick(upperCaseOption, Qt::LeftButton, {},
                          QPoint(8, upperCaseOption->height() / 2));
    }
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    // namesOnDisk() gives files and folders in one sorted list, so the two expected lists are
    // joined and sorted the same way.
    QStringList onDisk = files + folders;
    onDisk.sort();
    QCOMPARE(namesOnDisk(m_work), onDisk);
    // The run stops at the open folder: the file inside the subfolder keeps its case. The path
    // uses the subfolder's new name, which a case-sensitive file system needs.
    QCOMPARE(namesOnDisk(m_work + "/" + folders.last()), QStringList{"Inner.TXT"});
    QCOMPARE(shownNames(control<FileListView>(mainWindow, "fileList")), files);
    // The rows above are the open folder and its ancestors, whose number depends on where the test
    // runs; only the last two are the subfolders.
    const QStringList folderList = shownNames(control<FolderListView>(mainWindow, "folderList"));
    QCOMPARE(folderList.mid(folderList.size() - 2), folders);
    QVERIFY(m_messages.messages.empty());
    QVERIFY2(mainWindow && mainWindow->isVisible(), "without Auto Close the window stays");
}

void TestMainWindow::singleClickOpensSubfolderAndAncestor()
{
    open();
    auto *folderList = control<FolderListView>(mainWindow, "folderList");
    auto *fileList = control<FileListView>(mainWindow, "fileList");
    const int workRow = int(shownNames(folderList).indexOf("Work"));
    // Rules out both a missing row (-1) and a Work without a parent row above it, which the click
    // on workRow - 1 needs.
    QVERIFY(workRow > 0);

    clickRow(folderList, workRow + 2); // MixedCase, Sub
    QCOMPARE(folderList->path(), m_work + "/Sub");
    QCOMPARE(fileList->path(), m_work + "/Sub");
    QCOMPARE(shownNames(fileList), QStringList{"Inner.TXT"});
    // Opening a folder leaves no row highlighted.
    QCOMPARE(folderList->highlightedIndex(), qint16(-1));

    // The row number found earlier still holds: Sub has the same ancestors as Work, in the same
    // rows above it.
    clickRow(folderList, workRow - 1); // the folder holding Work
    const QString parent = QFileInfo(m_work).path();
    QCOMPARE(folderList->path(), parent);
    QCOMPARE(fileList->path(), parent);
    // The settings folder lies beside Work, so its name shows that the rows were really read anew
    // for the parent.
    QVERIFY(shownNames(folderList).contains("settings"));

    // The same row number now stands for the open folder, since the list ends its ancestors there.
    clickRow(folderList, workRow - 1); // the open folder itself stays open
    QCOMPARE(folderList->path(), parent);
    QVERIFY(m_messages.messages.empty());
}

void TestMainWindow::enterOpensTheHighlightedFolder()
{
    open();
    auto *folderList = control<FolderListView>(mainWindow, "folderList");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), folderList);
    QTest::keyClick(folderList, Qt::Key_Down);
    QTest::keyClick(folderList, Qt::Key_Down);
    // Moving the highlight opens nothing; the path changes only with the Enter that follows.
    QCOMPARE(folderList->path(), m_work);
    QTest::keyClick(folderList, Qt::Key_Return);
    QCOMPARE(folderList->path(), m_work + "/Sub");
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->path(), m_work + "/Sub");
}

void TestMainWindow::everyWayOfClosingSavesTheOptions_data()
{
    QTest::addColumn<Closing>("way");
    QTest::newRow("E&xit button") << Closing::ExitButton;
    QTest::newRow("Alt+X") << Closing::AltX;
    QTest::newRow("close box") << Closing::CloseBox;
    QTest::newRow("Auto Close") << Closing::AutoClose;
}

void TestMainWindow::everyWayOfClosingSavesTheOptions()
{
    QFETCH(Closing, way);
    open();
    // Kept apart from mainWindow, which becomes null when the window is released. The QPointer
    // becomes null only when the object itself is destroyed, so the two are checked separately
    // below.
    QPointer<ui::MainWindow> window = mainWindow;
    // The user changes every option.
    for (const char *name : {"filesCheck", "autoCloseCheck"}) {
        // From the design values, one click takes "Files" from 1 to 0 and "Auto Close" from 0 to
        // 1.
        auto *box = control<CheckBox>(mainWindow, name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    control<CheckBox>(mainWindow, "foldersCheck")->setValue(2);
    auto *upperCaseOption = control<OptionButton>(mainWindow, "upperCaseOption");
    QTest::mouseClick(upperCaseOption, Qt::LeftButton, {},
                      QPoint(8, upperCaseOption->height() / 2));
    // Changing the options writes nothing yet, so the values found at the end must come from the
    // closing.
    QCOMPARE(storedText("Files"), QStringLiteral("absent"));

    switch (way) {
    case Closing::ExitButton:
        QTest::mouseClick(control<QPushButton>(mainWindow, "exitButton"), Qt::LeftButton);
        break;
    case Closing::AltX: // an access key clicks its button after a short animation
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        break;
    case Closing::CloseBox:
        closeByWindowSystem(mainWindow);
        break;
    case Closing::AutoClose:
        // The loop above has checked "Auto Close", so this run closes the window when it ends. The
        // other ways have it checked too but start no run.
        QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
        break;
    }

    // Waits, because closing may finish only after control returns to the event loop, as with the
    // delayed click of Alt+X.
    QTRY_VERIFY2(!mainWindow, "the closing sequence releases the main window");
    QVERIFY(!anyWindowShown());
    // Released windows may outlive the release for a moment; they have to be let go before the
    // QPointer is checked.
    letReleasedWindowsGo();
    QVERIFY(!window);
    QCOMPARE(storedText("Files"), QStringLiteral("0"));
    QCOMPARE(storedText("Folders"), QStringLiteral("2"));
    QCOMPARE(storedText("Results"), QStringLiteral("1"));
    QCOMPARE(storedText("Lower"), QStringLiteral("False"));
    QCOMPARE(storedText("Upper"), QStringLiteral("True"));
}

// Tab, Space and Enter reach everything: the options, the run, the menu's About item and the
// About window's OK.
void TestMainWindow::keyboardAloneRunsSetCaseAndOpensAbout()
{
    open();
    // Sends each key to whatever holds the focus at that moment, so a wrong tab order makes the
    // later steps miss their control.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    press(Qt::Key_Tab); // folder list
    press(Qt::Key_Tab); // Files
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("filesCheck"));
    press(Qt::Key_Space);
    QCOMPARE(control<CheckBox>(mainWindow, "filesCheck")->value(), qint16(0));
    for (int i = 0; i < 6; ++i) // Folders, Auto Close, file list, E&xit, Lower Case, Upper Case
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("upperCaseOption"));
    press(Qt::Key_Space);
    QVERIFY(control<OptionButton>(mainWindow, "upperCaseOption")->value());
    QVERIFY(!control<OptionButton>(mainWindow, "lowerCaseOption")->value());
    press(Qt::Key_Tab); // back to Set Case
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("setCaseButton"));
    press(Qt::Key_Space);
    // "Files" was unchecked above, so only the two folders change to upper case and the file names
    // stay as they were.
    QCOMPARE(namesOnDisk(m_work), QStringList({"MIXEDCASE", "Other.Doc", "ReadMe.TXT", "SUB"}));

    // Alt alone moves the keyboard to the menu bar, on its first item, so the Enter sent to the
    // bar triggers About.
    press(Qt::Key_Alt);
    QTest::keyClick(mainWindow->menuBar(), Qt::Key_Return);
    QVERIFY(aboutWindow);
    QVERIFY(QTest::qWaitForWindowExposed(aboutWindow));
    // QApplication::focusWidget() speaks for the active window, so the About window has to be
    // active before its focus is checked and Space is sent.
    aboutWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(aboutWindow));
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(aboutWindow, "okButton"));
    press(Qt::Key_Space);
    QVERIFY(!aboutWindow->isVisible());
    QVERIFY(mainWindow->isVisible());
}

// The two pixel images at their own sizes, the drawing at every other, also at the screen's
// scale: nothing is a blown-up 32-pixel image on a high-DPI screen.
void TestMainWindow::iconIsSharpAtEverySize()
{
    open();
    const QIcon icon = mainWindow->windowIcon();
    for (int size : {16, 32}) {
        const QImage own = QImage(QString(":/icons/namesmith-%1.png").arg(size))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A ratio of 1.0 asks for exactly size by size pixels, whatever the screen's scale. Both
        // images are brought to one format so that the comparison is about their pixels.
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(own.format()), own);
    }
    // Makes sure that a run asked to use scale 2 really does; otherwise the high-DPI sizes below
    // would go untested without notice.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2")
        QCOMPARE(mainWindow->devicePixelRatio(), 2.0);
    // QSKIP leaves the test here, so it stands after the checks that need no SVG support.
    if (!platformfacts::shipsSvgPlugin())
        QSKIP("the pixel images passed; the Windows build ships no SVG plugin, so no drawing "
              "renders other sizes there");
    const qreal ratio = mainWindow->devicePixelRatio();
    // At ratio 1 the first size is 32 pixels and is skipped below, leaving 48; at ratio 2 the
    // sizes are 64 and 96 pixels and both are compared with the drawing.
    for (const QSize &logical : {QSize(32, 32), QSize(48, 48)}) {
        const QSize pixels = (QSizeF(logical) * ratio).toSize();
        QImageReader reader(":/icons/namesmith.svg");
        // Set before read(), so the drawing is rendered at this size and not scaled afterwards as
        // an image.
        reader.setScaledSize(pixels);
        const QImage drawing = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!drawing.isNull(), "Qt's SVG image plugin is installed");
        if (pixels == QSize(32, 32))
            continue; // the pixel image's own size, compared above
        const QImage shown =
            icon.pixmap(logical, ratio).toImage().convertToFormat(drawing.format());
        // Has to hold before the loops, which read both images at the same coordinates.
        QCOMPARE(shown.size(), pixels);
        // Counts a pixel once if its alpha or its red differs by more than 16 of 255: a difference
        // of 16 passes, 17 does not. This leaves room for small rendering differences but not for
        // the blur of an enlarged image.
        int differing = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x)
                differing += qAbs(qAlpha(shown.pixel(x, y)) - qAlpha(drawing.pixel(x, y))) > 16 ||
                             qAbs(qRed(shown.pixel(x, y)) - qRed(drawing.pixel(x, y))) > 16;
        }
        QVERIFY2(differing == 0, qPrintable(QString("%1 pixels differ from the drawing at %2")
                                                .arg(differing)
                                                .arg(pixels.width())));
    }
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
