// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: its texts, its layout, what it tells assistive tools, and how it comes
// and goes beside the main window.

#include "mainwindowtest.h"

#include <QRegularExpression>

using namespace controls;
using ui::aboutWindow;
using ui::mainWindow;

namespace {

// The version as the About window shows it, from the one version record.
QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(version::Major)
        .arg(version::Minor)
        .arg(version::Revision);
}

// Hidden windows count too, so a second About window that was made but not shown would be found as
// well.
int aboutWindowCount()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.begin(), windows.end(), [](QWidget *w) {
        return qobject_cast<ui::AboutWindow *>(w) != nullptr;
    }));
}

} // namespace

// Each test starts the program with open(). The pointers aboutWindow and mainWindow are shared and
// change as the windows come and go, so a test that follows one window over a close keeps its own
// QPointer to it.
class TestAboutWindow : public MainWindowTest
{
    Q_OBJECT

private slots:
    void everyControlHasItsAccessibleName_data();
    void everyControlHasItsAccessibleName();
    void aboutTwiceShowsOneWindow();
    void aboutIsReachableByKeyboard();
    void aboutWindowTexts();
    void aboutWindowClipsNoText();
    void closingAboutLeavesMainWorkingAndReloads_data();
    void closingAboutLeavesMainWorkingAndReloads();
    void closingMainClosesAbout();
};

void TestAboutWindow::everyControlHasItsAccessibleName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("product label") << "productLabel"
                                   << "Namesmith";
    // The accessible name puts "Version " before the number, while the label's own text, checked
    // in aboutWindowTexts(), is the number alone.
    QTest::newRow("version label") << "versionLabel"
                                   << "Version " + versionText();
    QTest::newRow("usage label") << "usageLabel" << ui::aboutUsageText();
    QTest::newRow("OK button") << "okButton"
                               << "OK";
}

// What a screen reader is told, read through the accessibility interface Qt gives it.
void TestAboutWindow::everyControlHasItsAccessibleName()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    open();
    showAbout();
    // The fetched QString named control hides the function of that name, hence the leading colons.
    QCOMPARE(accessibleName(::control<QWidget>(aboutWindow, qPrintable(control))), name);
    QCOMPARE(accessibleName(aboutWindow), QStringLiteral("About Namesmith"));
    // No control is left out of the table.
    for (QWidget *child : aboutWindow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!accessibleName(child).trimmed().isEmpty(), qPrintable(child->objectName()));
}

void TestAboutWindow::aboutTwiceShowsOneWindow()
{
    open();
    showAbout();
    // A QPointer turns null when its window is deleted, so a second window that replaced the first
    // could not pass the comparison, not even at the same address.
    QPointer<ui::AboutWindow> first = aboutWindow;
    showAbout();
    QCOMPARE(aboutWindow, first.data());
    QCOMPARE(aboutWindowCount(), 1);
    QVERIFY(aboutWindow->isVisible());
    QVERIFY2(!aboutWindow->parentWidget(), "the About window has no owner");
    QVERIFY(mainWindow->isVisible());
}

// A tap on Alt puts the focus in the menu bar, and Enter chooses its item.
void TestAboutWindow::aboutIsReachableByKeyboard()
{
    open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyClick(mainWindow->menuBar(), Qt::Key_Return);
    QVERIFY(aboutWindow);
    QVERIFY(QTest::qWaitForWindowExposed(aboutWindow));
    QCOMPARE(aboutWindowCount(), 1);
}

void TestAboutWindow::aboutWindowTexts()
{
    open();
    showAbout();
    QCOMPARE(aboutWindow->windowTitle(), QStringLiteral("About Namesmith"));
    QVERIFY2(aboutWindow->windowIcon().isNull(), "the About window has no icon of its own");
    QCOMPARE(control<QLabel>(aboutWindow, "productLabel")->text(), QStringLiteral("Namesmith"));
    QCOMPARE(control<QLabel>(aboutWindow, "versionLabel")->text(), versionText());
    QCOMPARE(control<QPushButton>(aboutWindow, "okButton")->text(), QStringLiteral("OK"));
    // The application's focus widget belongs to the active window, so this also shows that the
    // About window is active; the next line alone would hold for an inactive one too.
    QCOMPARE(QApplication::focusWidget() == aboutWindow->focusWidget(), true);
    QCOMPARE(aboutWindow->focusWidget(), control<QWidget>(aboutWindow, "okButton"));
    for (const char *name : {"productLabel", "versionLabel"}) {
        const QFont font = control<QLabel>(aboutWindow, name)->font();
        QCOMPARE(font.pointSize(), 12);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    }

    const QString usage = control<QLabel>(aboutWindow, "usageLabel")->text();
    // The contact lines: whose program it is, where a problem is reported, and the licence.
    const QStringList lines = usage.split('\n');
    // Three contact lines and two paragraphs. The number is checked first because lines[3] and
    // lines[4] are read below.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.mid(0, 3), QStringList({"The Namesmith project", "maintainers@namesmith.example",
                                           "Licence: GPL-3.0-or-later"}));
    QCOMPARE(
        lines[3],
        QStringLiteral(
            "To use Namesmith, simply select the type of conversion to be made, select the type of "
            "item to be converted (files/folders) and select the directory in which all "
            "files/folders are to be converted.  Then press the \"Set Case\" button. Namesmith can "
            "also be set to automatically close once the conversions are complete.  Settings are "
            "kept from sesssion to session."));
    QCOMPARE(lines[4], QStringLiteral("If you start Namesmith from within a DOS window it will "
                                      "automatically set itself to the current DOS directory."));
}

// Whatever font the platform gives, every label holds its text, nothing overlaps, and all
// lies inside the window; where the fonts fit the design, the window has its designed size.
void TestAboutWindow::aboutWindowClipsNoText()
{
    open();
    showAbout();
    const QList<QWidget *> controls = aboutWindow->findChildren<QWidget *>();
    // Three labels and the OK button; a new control has to be counted here.
    QCOMPARE(controls.size(), 4);
    for (QWidget *a : controls) {
        // geometry() is relative to the parent, so this comparison is valid for direct children of
        // the window.
        QVERIFY2(aboutWindow->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto *label = qobject_cast<QLabel *>(a)) {
            const QFontMetrics metrics(label->font());
            // A wrapped label breaks its lines between words, so it is wide enough only if its
            // longest word fits. The text holds line breaks as well as blanks, hence the split at
            // any white space.
            const QStringList words =
                label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            for (const QString &word : words) {
                QVERIFY2(metrics.horizontalAdvance(word) <= label->width(),
                         qPrintable(label->objectName() + " clips " + word));
            }
            // The left side is the height the text needs once it is wrapped to the label's present
            // width.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->objectName() + " clips its last lines"));
        }
    }
    const QRect name = control<QLabel>(aboutWindow, "productLabel")->geometry();
    const QRect version = control<QLabel>(aboutWindow, "versionLabel")->geometry();
    const QRect usage = control<QLabel>(aboutWindow, "usageLabel")->geometry();
    QVERIFY(!name.intersects(version));
    // right() is the last pixel column inside the rectangle, so the version starts in a later
    // column than the name ends.
    QVERIFY(version.left() > name.right());
    QVERIFY(!name.intersects(usage) && !version.intersects(usage));
    // The designed size is the lower limit; larger fonts may make the window bigger.
    QVERIFY(aboutWindow->width() >= 299 && aboutWindow->height() >= 311);
}

void TestAboutWindow::closingAboutLeavesMainWorkingAndReloads_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

void TestAboutWindow::closingAboutLeavesMainWorkingAndReloads()
{
    QFETCH(bool, byCloseBox);
    open();
    showAbout();
    // Keeps hold of the window over the close: the checks below want the same object hidden, not
    // deleted, and shown again by the next showAbout().
    QPointer<ui::AboutWindow> about = aboutWindow;
    if (byCloseBox)
        closeByWindowSystem(aboutWindow);
    else
        QTest::mouseClick(control<QPushButton>(aboutWindow, "okButton"), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QVERIFY2(control<QLabel>(about, "versionLabel")->text().isEmpty(), "closing unloaded it");
    QCOMPARE(aboutWindow, about.data());
    QVERIFY(mainWindow && mainWindow->isVisible());

    // The main window still has to take input: a click on "Sub" must open that folder.
    auto *folderList = control<FolderListView>(mainWindow, "folderList");
    clickRow(folderList, int(shownNames(folderList).indexOf("Sub")));
    QCOMPARE(folderList->path(), m_work + "/Sub");

    showAbout();
    QCOMPARE(aboutWindow, about.data());
    // The text was empty after the close, so finding it again shows that the window was loaded
    // anew.
    QCOMPARE(control<QLabel>(aboutWindow, "versionLabel")->text(), versionText());
}

void TestAboutWindow::closingMainClosesAbout()
{
    open();
    showAbout();
    QPointer<ui::AboutWindow> about = aboutWindow;
    QTest::mouseClick(control<QPushButton>(mainWindow, "exitButton"), Qt::LeftButton);
    // Both shared pointers are cleared by the time the click returns. The window object itself may
    // live on until the deferred deletions run, so about is checked after letReleasedWindowsGo().
    QVERIFY(!mainWindow);
    QVERIFY(!aboutWindow);
    QVERIFY(!anyWindowShown());
    letReleasedWindowsGo();
    QVERIFY2(!about, "the closing sequence releases the About window");
    // Exit saves the options as well; this test has not touched "Files", so its checked state, 1,
    // is stored.
    QCOMPARE(storedText("Files"), QStringLiteral("1"));
}

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
