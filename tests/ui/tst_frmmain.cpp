/*
 * Drives the program's main window and About window as a user would, on real files in a temporary
 * folder, and checks what ends up on disk, in the settings, in the lists and in the message
 * recorder. Each test gets fresh services from init(), starts the program with open() and leaves
 * any window still there to cleanup(). Renames pass through a counting file system whose onRename
 * hook lets a test act in the middle of a run. Together with a clock that moves by readings, this
 * makes the tests of long runs independent of the machine's speed.
 */
#include "checkbox.h"
#include "countingfilesystem.h"
#include "dirlistbox.h"
#include "filelistbox.h"
#include "frmabout.h"
#include "frmmain.h"
#include "nativefilesystem.h"
#include "optionbutton.h"
#include "qsettingsstore.h"
#include "recordingmessages.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace runtime::controls;
using ui::frmAbout;
using ui::frmMain;

namespace {

// Missing parents are made too, and a folder that exists already counts as success. QVERIFY2 in a
// helper marks the test as failed and returns from the helper; the caller goes on.
void makeFolder(const QString &path)
{
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

void makeFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// Finds by object name and type at any depth below the window. A missing control ends the test
// program instead of giving null, so callers use the result unchecked.
template <typename Control> Control *control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// QDir::Name alone sorts with regard to case, capitals first, as QStringList::sort() does; the run
// tests compare the two.
QStringList namesOnDisk(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Read from the model, so rows scrolled out of view are included.
QStringList shownNames(const QListView *view)
{
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    return names;
}

void clickRow(QListView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // The rectangle of a row out of view lies outside the viewport, and a click there would miss,
    // so the row is scrolled into view first.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// What the window system does for the close box or the window menu's Close.
void closeByWindowSystem(QWidget *window)
{
    // Sent to the QWindow instead of calling QWidget::close(), so the close takes the route of a
    // platform's close request. sendEvent() has delivered it when it returns, so the event can
    // live on the stack.
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// The width the style leaves a button's caption.
int captionRoom(QAbstractButton *button)
{
    // A check box or option button shares its width with its mark, so the style is asked for the
    // rectangle left to the caption. A push button has the style's margin on both sides: 65 pixels
    // wide with a margin of 6, it leaves 53.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QCheckBox *>(button))
        return button->style()
            ->subElementRect(QStyle::SE_CheckBoxContents, &option, button)
            .width();
    if (qobject_cast<QRadioButton *>(button)) {
        return button->style()
            ->subElementRect(QStyle::SE_RadioButtonContents, &option, button)
            .width();
    }
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return button->width() - 2 * margin;
}

void letReleasedWindowsGo()
{
    // deleteLater() waits for control to return to the event loop, which need not happen within a
    // test function; this carries out the waiting deletions of all objects at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget *w) { return w->isVisible(); });
}

void makeFiles(const QString &folder, int count, const QString &pattern)
{
    // The number gets five digits: a count of 60 and "Item %1.TXT" make "Item 00000.TXT" to "Item
    // 00059.TXT". A count of 0 makes nothing.
    for (int i = 0; i < count; ++i)
        makeFile(folder + "/" + pattern.arg(i, 5, 10, QLatin1Char('0')));
}

// A clock for the run's progress that moves on by step milliseconds at every reading, so that
// whether a run counts as long depends on how many items it has, not on the machine's speed.
ui::RunProgress::Clock steppingClock(qint64 step)
{
    // Copies of the returned function share one counter. With step 100 the readings are 100, 200,
    // 300; with step 0 they stay at 0, so that a run seems to take no time at all.
    auto now = std::make_shared<qint64>(0);
    return [now, step] { return *now += step; };
}

QProgressBar *progressIndicator(QWidget *window)
{
    return control<QProgressBar>(window, "prgProgress");
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// Posted, not sent: the events wait in the queue, which owns them, until the run lets the event
// loop work, and so arrive during the run. A release reports the buttons still down, here none.
void postClick(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                        Qt::LeftButton, Qt::NoButton, {}));
}

void postKey(QWidget *widget, Qt::Key key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, {}, " "));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, {}, " "));
}

// What the user (or something on the user's behalf) does while a run is under way.
void actDuringRun(const QString &action, QWidget *window)
{
    // Apart from Alt+X, which is sent at once, the actions are queued or posted, so they reach the
    // window when the run next lets events through. An unknown action ends the program, so a
    // misspelt row cannot pass as one without effect.
    auto *setCase = control<QPushButton>(window, "Command1");
    auto *autoClose = control<QCheckBox>(window, "chkResults");
    if (action == "queued click on Set Case")
        QMetaObject::invokeMethod(setCase, &QAbstractButton::click, Qt::QueuedConnection);
    else if (action == "mouse click on Set Case")
        postClick(setCase);
    else if (action == "Space on Set Case")
        postKey(setCase, Qt::Key_Space);
    else if (action == "Tab on Set Case")
        postKey(setCase, Qt::Key_Tab);
    else if (action == "Space on Auto Close")
        postKey(autoClose, Qt::Key_Space);
    else if (action == "queued click on Auto Close")
        QMetaObject::invokeMethod(autoClose, &QAbstractButton::click, Qt::QueuedConnection);
    else if (action == "close box")
        QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
    else if (action == "queued close")
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    else if (action == "Alt+X")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    else
        qFatal("no action %s", qPrintable(action));
}

// Where a widget's point lies in its window, as the window system gives pointer positions.
QPoint inWindow(QWidget *widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

// A click as the window system delivers it: to the window, placed there by its position. A
// tap on a touch screen comes as touch events, which the platform turns into mouse events
// when the window does not take them.
void clickWindowAt(QWidget *window, QPoint position, bool tap)
{
    if (!tap) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, position);
        return;
    }
    // Made once and kept for the whole test program, since the press and the release have to name
    // the same device.
    static QPointingDevice *screen = QTest::createTouchDevice();
    // A sequence is sent when its temporary ends with the statement, so press and release arrive
    // as two events; touch point 0 ties them together.
    QTest::touchEvent(window->windowHandle(), screen).press(0, position, window->windowHandle());
    QTest::touchEvent(window->windowHandle(), screen).release(0, position, window->windowHandle());
}

int rowNamed(QListView *view, const QString &name)
{
    // indexOf() gives -1 for an absent name; stopping here keeps that from becoming an invalid
    // index.
    const int row = int(shownNames(view).indexOf(name));
    if (row < 0)
        qFatal("no row %s", qPrintable(name));
    return row;
}

// What the user points at during a run: "bar over NAME" clicks the progress indication where
// it covers the control NAME, "row NAME" the folder list's row showing NAME, "About" the menu
// bar's item, and "NAME" the control itself; "tap ..." does the same by touch.
void pointDuringRun(QString click, QWidget *window)
{
    // The prefixes are cut off in turn: "tap bar over Command1" becomes a tap and "bar over
    // Command1", then mid(9) leaves the control's name, "Command1".
    const bool tap = click.startsWith("tap ");
    if (tap)
        click.remove(0, 4);
    QProgressBar *bar = progressIndicator(window);
    if (click.startsWith("bar over ")) {
        auto *covered = control<QWidget>(window, qPrintable(click.mid(9)));
        // The point is the middle of the covered control in window coordinates. For the check it
        // is mapped into the parent of the bar, because that is what the bar's geometry() is
        // relative to.
        const QPoint at = inWindow(covered, covered->rect().center());
        QVERIFY2(bar->isVisible() &&
                     bar->geometry().contains(bar->parentWidget()->mapFrom(window, at)),
                 "the indication covers the control");
        clickWindowAt(window, at, tap);
    } else if (click.startsWith("row ")) {
        auto *dir1 = control<DirListBox>(window, "Dir1");
        const QRect row = dir1->visualRect(dir1->model()->index(rowNamed(dir1, click.mid(4)), 0));
        // The click is made by position, so for a row out of view it would land on something else.
        QVERIFY2(dir1->viewport()->rect().contains(row.center()), "the row is in view");
        clickWindowAt(window, inWindow(dir1->viewport(), row.center()), tap);
    } else if (click == "About") {
        QMenuBar *menu = static_cast<QMainWindow *>(window)->menuBar();
        const QRect about = menu->actionGeometry(menu->actions().value(0));
        clickWindowAt(window, inWindow(menu, about.center()), tap);
    } else {
        auto *target = control<QWidget>(window, qPrintable(click));
        // While the indication is up it may lie over the control and take the click, so a plain
        // control name is for rows that click before it shows.
        QVERIFY2(!bar->isVisible(), "the indication does not cover the control yet");
        clickWindowAt(window, inWindow(target, QPoint(8, target->height() / 2)), tap);
    }
}

// Lets everything held during a run have its turn, animated clicks included.
void letHeldInputPlayOut()
{
    // A real wait of 300 ms with the event loop running. A fixed time is needed because some tests
    // expect nothing to happen, which cannot be waited for as a condition.
    QTest::qWait(300);
}

int aboutWindowCount()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.begin(), windows.end(), [](QWidget *w) {
        return qobject_cast<ui::FrmAbout *>(w) != nullptr;
    }));
}

} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each row of its data, so the
    // renames of one row do not reach the next.
    void init();
    void cleanup();

    void opensWithDesignValuesOnWorkingDirectory();
    void layoutFitsTheClientArea();
    void controlsStandAtTheirDesignPlacesAtTheDesignSize();
    void enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges_data();
    void enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges();
    void windowsGoNoSmallerThanTheirDesign();
    void menuBarHoldsOnlyAbout();
    void focusOnSetCaseAndTabOrder();
    void storedOptionsAreRestoredAtLoad_data();
    void storedOptionsAreRestoredAtLoad();

    void setCaseRenamesAndListsShowNewNames_data();
    void setCaseRenamesAndListsShowNewNames();
    void singleClickOpensSubfolderAndAncestor();
    void enterOpensTheHighlightedFolder();

    void everyWayOfClosingSavesTheOptions_data();
    void everyWayOfClosingSavesTheOptions();
    void closeDuringRunWaitsForTheRun();
    void failedStepShowsItsMessageThroughTheService();

    void runRenamesEachItemOnceAndRereadsEachListOnce();
    void inputDuringRunTakesEffectAfterIt_data();
    void inputDuringRunTakesEffectAfterIt();
    void pointerInputDuringRunActsOnWhatItPointedAt_data();
    void pointerInputDuringRunActsOnWhatItPointedAt();
    void keysDuringRunGoWhereTheFocusGoes_data();
    void keysDuringRunGoWhereTheFocusGoes();
    void progressShowsOnlyOnLongRunsAndCountsEveryItem_data();
    void progressShowsOnlyOnLongRunsAndCountsEveryItem();
    void failedStepsShowOneMessageEachInOrderBesideTheProgress();

    void everyControlHasItsAccessibleName_data();
    void everyControlHasItsAccessibleName();
    void listsDescribeTheFolderTheyList();
    void keyboardAloneRunsSetCaseAndOpensAbout();
    void iconIsSharpAtEverySize();

    void aboutTwiceShowsOneWindow();
    void aboutIsReachableByKeyboard();
    void aboutWindowTexts();
    void aboutWindowClipsNoText();
    void closingAboutLeavesMainWorkingAndReloads_data();
    void closingAboutLeavesMainWorkingAndReloads();
    void closingMainClosesAbout();

private:
    void open();
    QString storedText(const QString &key) const;
    void store(const QString &key, const QString &text);
    void showAbout();

    // Removes its folder when destroyed, so it goes last in cleanup(), after the current directory
    // has moved out of it.
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_work; // the working directory the program starts in
    QString m_settingsFolder;
    QString m_startDirectory;
    std::unique_ptr<runtime::NativeFileSystem> m_files;
    // Made over *m_files and released before it. It notes renames and enumerations and calls
    // onRename during a run, which is how tests act in the middle of one.
    std::unique_ptr<CountingFileSystem> m_counting;
    std::unique_ptr<runtime::QSettingsStore> m_settings;
    RecordingMessages m_messages;
};

void TestFrmMain::init()
{
    m_startDirectory = QDir::currentPath();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // Links in the temporary path are resolved, because the program opens on the current
    // directory, which the system may report in its resolved form; m_work is compared with the
    // paths the lists show.
    const QString root = QDir(m_temp->path()).canonicalPath();
    m_work = root + "/Work";
    m_settingsFolder = root + "/settings";
    // Two folders and two files make four things to rename. "Inner.TXT" lies one level down, where
    // a run must not reach. Later counts build on these four, such as 60 added files making 64.
    makeFolder(m_work + "/Sub");
    makeFolder(m_work + "/MixedCase");
    makeFile(m_work + "/ReadMe.TXT");
    makeFile(m_work + "/Other.Doc");
    makeFile(m_work + "/Sub/Inner.TXT");
    makeFolder(m_settingsFolder);
    QVERIFY(QDir::setCurrent(m_work));
    m_files = std::make_unique<runtime::NativeFileSystem>();
    m_counting = std::make_unique<CountingFileSystem>(*m_files);
    m_settings = std::make_unique<runtime::QSettingsStore>(m_settingsFolder);
    // A new recorder drops the messages of the previous test and also its hook, which may refer to
    // locals of that test.
    m_messages = RecordingMessages();
}

void TestFrmMain::cleanup()
{
    // The windows go before the services they were started with, which are reset below. Deleting a
    // null pointer does nothing, so a test may have closed either window already.
    delete frmMain;
    delete frmAbout;
    letReleasedWindowsGo();
    QVERIFY(!frmMain);
    QVERIFY(!frmAbout);
    // Not every system can remove a folder while it is the current directory.
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_settings.reset();
    m_counting.reset();
    m_files.reset();
    m_temp.reset();
}

void TestFrmMain::open()
{
    // The program works on the real folder through the counting file system, and its messages go
    // to the recorder, so no test has to answer a message box.
    ui::startProgram(*m_counting, *m_settings, m_messages);
    QVERIFY(frmMain);
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    // Many keys are sent to QApplication::focusWidget(), which is null while no window is active,
    // so waiting for exposure alone would not do.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
}

// Absent entries read back as "absent", which no option ever writes.
QString TestFrmMain::storedText(const QString &key) const
{
    // A second store on the same folder reads what was really written, not what m_settings may
    // still hold. The default of -7 comes back when the key is missing.
    runtime::QSettingsStore fresh(m_settingsFolder);
    const QString text = fresh.ReadSetting("Namesmith", "Options", key, qint16(-7));
    return text == "-7" ? QStringLiteral("absent") : text;
}

void TestFrmMain::store(const QString &key, const QString &text)
{
    // To be called before open(), as the options are read when the window loads.
    m_settings->WriteSetting("Namesmith", "Options", key, text);
}

void TestFrmMain::showAbout()
{
    QMenuBar *bar = frmMain->menuBar();
    QAction *about = bar->actions().value(0);
    QVERIFY(about);
    // Takes the user's way, through the menu bar, so it serves for the first opening as well as
    // for opening the window again after a close.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about).center());
    QVERIFY(frmAbout);
    QVERIFY(QTest::qWaitForWindowExposed(frmAbout));
}

void TestFrmMain::opensWithDesignValuesOnWorkingDirectory()
{
    open();
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("    Namesmith"));
    // The design size is that of the client area; the menu bar comes on top of it.
    QCOMPARE(frmMain->centralWidget()->size(), QSize(285, 210));
    QVERIFY(!frmMain->windowIcon().isNull());

    QCOMPARE(control<CheckBox>(frmMain, "chkFiles")->text(), QStringLiteral("Files"));
    QCOMPARE(control<CheckBox>(frmMain, "chkFolders")->text(), QStringLiteral("Folders"));
    QCOMPARE(control<CheckBox>(frmMain, "chkResults")->text(), QStringLiteral("Auto Close"));
    QCOMPARE(control<OptionButton>(frmMain, "optLower")->text(), QStringLiteral("Lower Case"));
    QCOMPARE(control<OptionButton>(frmMain, "optUpper")->text(), QStringLiteral("Upper Case"));
    QCOMPARE(control<QPushButton>(frmMain, "Command1")->text(), QStringLiteral("Set Case"));
    // The ampersand marks X as the access key, which Alt+X uses in the closing tests.
    QCOMPARE(control<QPushButton>(frmMain, "cmdExit")->text(), QStringLiteral("E&xit"));
    for (const char *name : {"Command1", "cmdExit"}) {
        QVERIFY(!control<QPushButton>(frmMain, name)->isDefault());
        QVERIFY(!control<QPushButton>(frmMain, name)->autoDefault());
    }

    // Nothing stored: the design values.
    QCOMPARE(control<CheckBox>(frmMain, "chkFiles")->Value(), qint16(1));
    QCOMPARE(control<CheckBox>(frmMain, "chkFolders")->Value(), qint16(1));
    QCOMPARE(control<CheckBox>(frmMain, "chkResults")->Value(), qint16(0));
    QVERIFY(control<OptionButton>(frmMain, "optLower")->Value());
    QVERIFY(!control<OptionButton>(frmMain, "optUpper")->Value());
    // Opening must leave the settings untouched; they are written at the close.
    QVERIFY2(QDir(m_settingsFolder).isEmpty(), "nothing is written at start");

    QCOMPARE(control<DirListBox>(frmMain, "Dir1")->Path(), m_work);
    QCOMPARE(control<FileListBox>(frmMain, "File1")->Path(), m_work);
    QCOMPARE(control<FileListBox>(frmMain, "File1")->names(),
             QStringList({"Other.Doc", "ReadMe.TXT"}));
    QVERIFY(!control<DirListBox>(frmMain, "Dir1")->accessibleName().isEmpty());
    QVERIFY(!control<FileListBox>(frmMain, "File1")->accessibleName().isEmpty());
}

// Every control lies inside the client area, and every caption fits its control in the font
// the platform gives it. The progress indication of long runs is there too, hidden.
void TestFrmMain::layoutFitsTheClientArea()
{
    open();
    QWidget *client = frmMain->centralWidget();
    const QWidgetList controls = client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Nine controls and the progress indication; a new control has to be counted here.
    QCOMPARE(controls.size(), 10);
    QVERIFY(!progressIndicator(frmMain)->isVisible());
    for (QWidget *a : controls) {
        QVERIFY2(client->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto *button = qobject_cast<QAbstractButton *>(a)) {
            // The ampersand is not drawn, it marks the access key, so it is taken out before
            // measuring.
            QVERIFY2(captionRoom(button) >= button->fontMetrics().horizontalAdvance(
                                                QString(button->text()).remove('&')),
                     qPrintable(a->objectName() + " clips its caption"));
        }
    }
}

void TestFrmMain::controlsStandAtTheirDesignPlacesAtTheDesignSize()
{
    open();
    QCOMPARE(frmMain->centralWidget()->size(), QSize(285, 210));
    // Left, top, width and height. The progress indication covers just the space of the option
    // buttons and both buttons: it spans 16 to 272 across and 160 to 192 down, and "cmdExit" ends
    // at 224 + 49 - 1 = 272 and 168 + 25 - 1 = 192.
    const std::pair<const char *, QRect> design[] = {
        {"Dir1", {16, 8, 121, 111}},        {"File1", {152, 8, 121, 110}},
        {"chkFiles", {16, 128, 49, 17}},    {"chkFolders", {72, 128, 65, 17}},
        {"chkResults", {160, 128, 97, 17}}, {"optLower", {16, 160, 105, 17}},
        {"optUpper", {16, 176, 105, 17}},   {"Command1", {144, 168, 65, 25}},
        {"cmdExit", {224, 168, 49, 25}},    {"prgProgress", {16, 160, 257, 33}},
    };
    for (const auto &[name, geometry] : design)
        QCOMPARE(control<QWidget>(frmMain, name)->geometry(), geometry);
}

void TestFrmMain::enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges_data()
{
    QTest::addColumn<QSize>("growth");
    QTest::newRow("wider and taller") << QSize(300, 200);
    // Two widths of 121 and 41 more make 283, which cannot be halved: one list gets 141, the other
    // 142.
    QTest::newRow("odd growth: the lists' gap stays") << QSize(41, 7);
    QTest::newRow("taller only") << QSize(0, 120);
    QTest::newRow("wider only") << QSize(120, 0);
}

// The lists take the room; what lies below them keeps its distance to the bottom edge, the
// buttons to the bottom right corner, "Auto Close" to the file list above it; the progress
// indication still covers the option buttons and both buttons.
void TestFrmMain::enlargedWindowGrowsTheListsAndKeepsTheRestToItsEdges()
{
    QFETCH(QSize, growth);
    open();
    QWidget *client = frmMain->centralWidget();
    const QStringList names = {"Dir1",     "File1",    "chkFiles", "chkFolders", "chkResults",
                               "optLower", "optUpper", "Command1", "cmdExit",    "prgProgress"};
    QHash<QString, QRect> before;
    for (const QString &name : names)
        before[name] = control<QWidget>(frmMain, qPrintable(name))->geometry();
    const QSize designClient = client->size();
    // The menu bar keeps its height, so the client area grows by the same amount as the window.
    // The new layout may come through the event loop, hence the repeated comparison.
    frmMain->resize(frmMain->size() + growth);
    QTRY_COMPARE(client->size(), designClient + growth);
    const auto now = [&](const char *name) { return control<QWidget>(frmMain, name)->geometry(); };
    // bottom() and right() name the last pixel inside, so these distances are one larger than the
    // gap; being so before and after, they still compare rightly. For "cmdExit" it is 210 - 192 =
    // 18 before, and with 200 more 410 - 392 = 18.
    const auto fromBottom = [&](const QRect &r, int height) { return height - r.bottom(); };
    const auto fromRight = [&](const QRect &r, int width) { return width - r.right(); };

    const QRect dir1 = now("Dir1");
    const QRect file1 = now("File1");
    QCOMPARE(dir1.topLeft(), before["Dir1"].topLeft());
    QCOMPARE(file1.top(), before["File1"].top());
    QCOMPARE(dir1.height(), before["Dir1"].height() + growth.height());
    QCOMPARE(file1.height(), before["File1"].height() + growth.height());
    // Together the lists take all of the added width: 121 + 121 + 300 is 542, or 271 for each.
    QCOMPARE(dir1.width() + file1.width(),
             before["Dir1"].width() + before["File1"].width() + growth.width());
    QVERIFY(qAbs(dir1.width() - file1.width()) <= 1);
    QCOMPARE(file1.left() - dir1.right(), before["File1"].left() - before["Dir1"].right());
    QCOMPARE(fromRight(file1, client->width()), fromRight(before["File1"], designClient.width()));

    for (const QString &name : names.mid(2)) {
        const QRect r = now(qPrintable(name));
        QCOMPARE(fromBottom(r, client->height()), fromBottom(before[name], designClient.height()));
        // The progress indication is left out, since it gets wider with the window; its left and
        // right edges are checked below.
        if (name != "prgProgress")
            QCOMPARE(r.size(), before[name].size());
    }
    for (const char *name : {"chkFiles", "chkFolders", "optLower", "optUpper", "prgProgress"})
        QCOMPARE(now(name).left(), before[name].left());
    for (const char *name : {"Command1", "cmdExit", "prgProgress"})
        QCOMPARE(fromRight(now(name), client->width()),
                 fromRight(before[name], designClient.width()));
    // "Auto Close" stands 160 - 152 = 8 pixels to the right of the file list's left edge and moves
    // along with it.
    QCOMPARE(now("chkResults").left() - file1.left(),
             before["chkResults"].left() - before["File1"].left());
    for (const char *name : {"optLower", "optUpper", "Command1", "cmdExit"})
        QVERIFY2(now("prgProgress").contains(now(name)), name);
    // All but the last name, the progress indication, which is meant to overlap the buttons.
    for (const QString &a : names.mid(0, 9)) {
        QVERIFY2(client->rect().contains(now(qPrintable(a))), qPrintable(a));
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
void TestFrmMain::windowsGoNoSmallerThanTheirDesign()
{
    open();
    frmMain->resize(frmMain->size() + QSize(100, 100));
    QTRY_COMPARE(frmMain->centralWidget()->size(), QSize(385, 310));
    frmMain->resize(10, 10);
    QTRY_COMPARE(frmMain->centralWidget()->size(), QSize(285, 210));
    QCOMPARE(control<QWidget>(frmMain, "Dir1")->geometry(), QRect(16, 8, 121, 111));
    QCOMPARE(control<QWidget>(frmMain, "cmdExit")->geometry(), QRect(224, 168, 49, 25));

    showAbout();
    // The window may have opened larger than 299 by 311 because of its fonts, so it is compared
    // with its own opening size.
    const QSize about = frmAbout->size();
    QVERIFY(about.width() >= 299 && about.height() >= 311);
    frmAbout->resize(10, 10);
    QCOMPARE(frmAbout->size(), about);
    QVERIFY(frmAbout->minimumWidth() >= 299 && frmAbout->minimumHeight() >= 311);
}

void TestFrmMain::menuBarHoldsOnlyAbout()
{
    open();
    const QList<QAction *> actions = frmMain->menuBar()->actions();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first()->text(), QStringLiteral("About"));
    QCOMPARE(actions.first()->objectName(), QStringLiteral("mnuAbout"));
    // Without a submenu, a click or Enter on the item opens the window directly.
    QVERIFY2(!actions.first()->menu(), "About is an item, not a menu");
}

void TestFrmMain::focusOnSetCaseAndTabOrder()
{
    open();
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(frmMain, "Command1"));

    const QStringList expected = {"Dir1",    "chkFiles", "chkFolders", "chkResults", "File1",
                                  "cmdExit", "optLower", "optUpper",   "Command1"};
    QStringList visited;
    // Nine Tabs for nine controls: the last one has to come back to "Command1", where the focus
    // began. Each key goes to the widget that the one before gave the focus.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestFrmMain::storedOptionsAreRestoredAtLoad_data()
{
    // The check boxes are stored as numbers from 0 to 2, the option buttons as "True" or "False".
    QTest::addColumn<QStringList>("stored"); // key=text pairs
    QTest::addColumn<QList<qint16>>("checks");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("upper");
    QTest::newRow("all changed") << QStringList{"Files=0", "Folders=2", "Results=1", "Lower=False",
                                                "Upper=True"}
                                 << QList<qint16>{0, 2, 1} << false << true;
    // With "Lower" stored as false and "Upper" absent, "Upper" keeps its design value, which is
    // false too, so neither is selected. The check boxes show their design values 1, 1 and 0.
    QTest::newRow("lower false, upper absent: neither")
        << QStringList{"Lower=False"} << QList<qint16>{1, 1, 0} << false << false;
}

void TestFrmMain::storedOptionsAreRestoredAtLoad()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<qint16>, checks);
    QFETCH(bool, lower);
    QFETCH(bool, upper);
    // "Files=0" is cut into the key "Files" and the text "0". The entries have to be there before
    // open() loads the window.
    for (const QString &entry : stored)
        store(entry.section('=', 0, 0), entry.section('=', 1));
    open();
    QCOMPARE(control<CheckBox>(frmMain, "chkFiles")->Value(), checks[0]);
    QCOMPARE(control<CheckBox>(frmMain, "chkFolders")->Value(), checks[1]);
    QCOMPARE(control<CheckBox>(frmMain, "chkResults")->Value(), checks[2]);
    QCOMPARE(control<OptionButton>(frmMain, "optLower")->Value(), lower);
    QCOMPARE(control<OptionButton>(frmMain, "optUpper")->Value(), upper);
}

void TestFrmMain::setCaseRenamesAndListsShowNewNames_data()
{
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("lower case") << false << QStringList{"other.doc", "readme.txt"}
                                << QStringList{"mixedcase", "sub"};
    QTest::newRow("upper case") << true << QStringList{"OTHER.DOC", "README.TXT"}
                                << QStringList{"MIXEDCASE", "SUB"};
}

void TestFrmMain::setCaseRenamesAndListsShowNewNames()
{
    QFETCH(bool, upper);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    open();
    if (upper) {
        auto *optUpper = control<OptionButton>(frmMain, "optUpper");
        // 8 pixels in from the left edge, near the mark: the control may be wider than its
        // caption, and a click in the empty part need not count.
        QTest::mouseClick(optUpper, Qt::LeftButton, {}, QPoint(8, optUpper->height() / 2));
    }
    // The run happens inside this click: when it returns, the renames and the re-reads are done,
    // so nothing below has to wait.
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    QStringList onDisk = files + folders;
    onDisk.sort();
    QCOMPARE(namesOnDisk(m_work), onDisk);
    // A run renames what lies directly in the open folder; the content of its subfolders keeps its
    // names.
    QCOMPARE(namesOnDisk(m_work + "/" + folders.last()), QStringList{"Inner.TXT"});
    QCOMPARE(control<FileListBox>(frmMain, "File1")->names(), files);
    const QStringList dir1 = shownNames(control<DirListBox>(frmMain, "Dir1"));
    // The rows above these are the ancestors and the open folder; its subfolders come last.
    QCOMPARE(dir1.mid(dir1.size() - 2), folders);
    QVERIFY(m_messages.messages.empty());
    QVERIFY2(frmMain && frmMain->isVisible(), "without Auto Close the window stays");
}

void TestFrmMain::singleClickOpensSubfolderAndAncestor()
{
    open();
    auto *dir1 = control<DirListBox>(frmMain, "Dir1");
    auto *file1 = control<FileListBox>(frmMain, "File1");
    // Rows run from the topmost ancestor down to the open folder, then on to its subfolders. So
    // "Work" has a row above it, and "MixedCase" and "Sub" are at workRow + 1 and workRow + 2.
    const int workRow = int(shownNames(dir1).indexOf("Work"));
    QVERIFY(workRow > 0);

    clickRow(dir1, workRow + 2); // MixedCase, Sub
    QCOMPARE(dir1->Path(), m_work + "/Sub");
    QCOMPARE(file1->Path(), m_work + "/Sub");
    QCOMPARE(file1->names(), QStringList{"Inner.TXT"});
    QCOMPARE(dir1->ListIndex(), qint16(-1));

    // Opening a folder further down leaves the rows of its ancestors where they were, so workRow
    // still counts from the right place.
    clickRow(dir1, workRow - 1); // the folder holding Work
    const QString parent = QFileInfo(m_work).path();
    QCOMPARE(dir1->Path(), parent);
    QCOMPARE(file1->Path(), parent);
    QVERIFY(shownNames(dir1).contains("settings"));

    clickRow(dir1, workRow - 1); // the open folder itself stays open
    QCOMPARE(dir1->Path(), parent);
    QVERIFY(m_messages.messages.empty());
}

void TestFrmMain::enterOpensTheHighlightedFolder()
{
    open();
    auto *dir1 = control<DirListBox>(frmMain, "Dir1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dir1);
    // The highlight starts at the open folder: one Down reaches "MixedCase", the second "Sub".
    // Moving it opens nothing; the path changes with Return.
    QTest::keyClick(dir1, Qt::Key_Down);
    QTest::keyClick(dir1, Qt::Key_Down);
    QCOMPARE(dir1->Path(), m_work);
    QTest::keyClick(dir1, Qt::Key_Return);
    QCOMPARE(dir1->Path(), m_work + "/Sub");
    QCOMPARE(control<FileListBox>(frmMain, "File1")->Path(), m_work + "/Sub");
}

void TestFrmMain::everyWayOfClosingSavesTheOptions_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("E&xit button") << "exit";
    QTest::newRow("Alt+X") << "alt-x";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Auto Close") << "auto close";
}

void TestFrmMain::everyWayOfClosingSavesTheOptions()
{
    QFETCH(QString, way);
    open();
    // Tells apart the two stages of closing: the shared pointer frmMain is cleared first, and the
    // window object may be deleted later, by letReleasedWindowsGo() at the latest.
    QPointer<ui::FrmMain> window = frmMain;
    // The user changes every option.
    for (const char *name : {"chkFiles", "chkResults"}) {
        // "Files" goes from 1 to 0 and "Auto Close" from 0 to 1; the latter is also what makes the
        // "auto close" row close the window after its run.
        auto *box = control<CheckBox>(frmMain, name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    control<CheckBox>(frmMain, "chkFolders")->setValue(2);
    auto *optUpper = control<OptionButton>(frmMain, "optUpper");
    QTest::mouseClick(optUpper, Qt::LeftButton, {}, QPoint(8, optUpper->height() / 2));
    // Changing an option writes nothing; the store is filled at the close.
    QCOMPARE(storedText("Files"), QStringLiteral("absent"));

    if (way == "exit")
        QTest::mouseClick(control<QPushButton>(frmMain, "cmdExit"), Qt::LeftButton);
    else if (way == "alt-x") // an access key clicks its button after a short animation
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    else if (way == "close box")
        closeByWindowSystem(frmMain);
    else
        QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    QTRY_VERIFY2(!frmMain, "the closing sequence releases the main window");
    QVERIFY(!anyWindowShown());
    letReleasedWindowsGo();
    QVERIFY(!window);
    QCOMPARE(storedText("Files"), QStringLiteral("0"));
    QCOMPARE(storedText("Folders"), QStringLiteral("2"));
    QCOMPARE(storedText("Results"), QStringLiteral("1"));
    QCOMPARE(storedText("Lower"), QStringLiteral("False"));
    QCOMPARE(storedText("Upper"), QStringLiteral("True"));
}

// A close asked for while the run waits on a message box is carried out after the run.
void TestFrmMain::closeDuringRunWaitsForTheRun()
{
    // Needs a file system on which "ReadMe.TXT" and "readme.txt" are two files.
    makeFile(m_work + "/readme.txt"); // ReadMe.TXT cannot take its lower-case name
    open();
    QPointer<ui::FrmMain> window = frmMain;
    bool shownDuringRun = false;
    // Called while the run shows its message, so the close arrives in the middle of the run. The
    // state is noted here and checked after the run, since a failed QVERIFY would leave just this
    // lambda.
    m_messages.onMessage = [&] {
        closeByWindowSystem(window);
        shownDuringRun = window && window->isVisible() && frmMain == window;
    };
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    QVERIFY2(shownDuringRun, "the close waited for the run");
    QCOMPARE(m_messages.messages.size(), size_t(1));
    QVERIFY2(namesOnDisk(m_work).contains("sub"), "the run went on after the message");
    QTRY_VERIFY(!frmMain);
    QVERIFY(!anyWindowShown());
    QCOMPARE(storedText("Lower"), QStringLiteral("True"));
}

void TestFrmMain::failedStepShowsItsMessageThroughTheService()
{
    makeFile(m_work + "/readme.txt");
    open();
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);
    QCOMPARE(m_messages.messages.size(), size_t(1));
    QCOMPARE(m_messages.messages[0].title, QStringLiteral("Error 58"));
    QCOMPARE(m_messages.messages[0].prompt, QStringLiteral("Namesmith will ignore the error."));
    QCOMPARE(m_messages.messages[0].buttons, 0);
    QVERIFY(namesOnDisk(m_work).contains("ReadMe.TXT"));
    QVERIFY(frmMain && frmMain->isVisible());
}

// The work of a run is linear: one rename per file and per subfolder, one enumeration, and one
// re-read of each list at the end, also when the run is long enough to show its progress.
void TestFrmMain::runRenamesEachItemOnceAndRereadsEachListOnce()
{
    makeFiles(m_work, 3000, "Report %1.TXT");
    open();
    frmMain->setProgressClock(steppingClock(100));
    int dir1Rereads = 0;
    int file1Rereads = 0;
    // A re-read resets the model, so the resets count the re-reads. Connected after open(), so
    // that the first filling is not counted.
    connect(control<DirListBox>(frmMain, "Dir1")->model(), &QAbstractItemModel::modelReset,
            [&] { ++dir1Rereads; });
    connect(control<FileListBox>(frmMain, "File1")->model(), &QAbstractItemModel::modelReset,
            [&] { ++file1Rereads; });
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    // The counting file system notes a file by its name alone and a folder by its whole path, both
    // under their old names.
    QStringList expected = {"ReadMe.TXT", "Other.Doc", m_work + "/MixedCase", m_work + "/Sub"};
    for (int i = 0; i < 3000; ++i)
        expected << QString("Report %1.TXT").arg(i, 5, 10, QLatin1Char('0'));
    // Both sides are sorted, as this test does not depend on the order in which the folder is
    // enumerated.
    expected.sort();
    QStringList renamed = m_counting->renamed;
    renamed.sort();
    QCOMPARE(renamed, expected);
    QCOMPARE(m_counting->enumerations, 1);
    QCOMPARE(dir1Rereads, 1);
    QCOMPARE(file1Rereads, 1);
    QCOMPARE(control<FileListBox>(frmMain, "File1")->names().size(), 3002);
    QCOMPARE(control<FileListBox>(frmMain, "File1")->names().first(), QStringLiteral("other.doc"));
    QVERIFY(m_messages.messages.empty());
}

void TestFrmMain::inputDuringRunTakesEffectAfterIt_data()
{
    // The action is carried out by actDuringRun(); the effect picks the final check, where a text
    // other than the three compared there means that the window closes.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("effect");
    QTest::newRow("queued click() on Set Case") << "queued click on Set Case"
                                                << "second run";
    QTest::newRow("mouse click on Set Case") << "mouse click on Set Case"
                                             << "second run";
    QTest::newRow("Space on Set Case") << "Space on Set Case"
                                       << "second run";
    QTest::newRow("Tab on Set Case") << "Tab on Set Case"
                                     << "focus on the folder list";
    QTest::newRow("Space on Auto Close") << "Space on Auto Close"
                                         << "Auto Close checked";
    QTest::newRow("queued click() on Auto Close") << "queued click on Auto Close"
                                                  << "Auto Close checked";
    QTest::newRow("close box") << "close box"
                               << "closed";
    QTest::newRow("queued close()") << "queued close"
                                    << "closed";
    QTest::newRow("Alt+X") << "Alt+X"
                           << "closed";
}

// The run lets the event loop paint its windows, so whatever the user does meanwhile is
// delivered during the run unless the window holds it back. Each action is made early in a
// long run; at the run's last step (the file list's re-read) none of it has had an effect,
// and afterwards it has.
void TestFrmMain::inputDuringRunTakesEffectAfterIt()
{
    QFETCH(QString, action);
    QFETCH(QString, effect);
    makeFiles(m_work, 60, "Item %1.TXT");
    open();
    frmMain->setProgressClock(steppingClock(100));
    QPointer<ui::FrmMain> window = frmMain;
    auto *autoClose = control<CheckBox>(frmMain, "chkResults");

    // An object of its own, which the window does not know: a call queued to it arrives whenever
    // the event loop runs, whether the window holds input back or not.
    QObject probe;
    bool acted = false;
    bool eventLoopRan = false;
    // Acts at the tenth of 64 renames, while enough of the run is left to deliver the action;
    // acted keeps it from being done twice.
    m_counting->onRename = [&](qsizetype renames) {
        if (renames != 10 || acted)
            return;
        acted = true;
        // Queued before the action. If it has run, the event loop had its chance to deliver the
        // action too, so the checks at the run's end mean something.
        QMetaObject::invokeMethod(
            &probe, [&] { eventLoopRan = true; }, Qt::QueuedConnection);
        actDuringRun(action, window);
    };
    // The state at the end of the first run, copied here and compared later. The starting values
    // match none of the expected ones, so a snapshot that was not taken cannot pass.
    struct
    {
        bool seen = false;
        bool shown = false;
        bool indicatorShown = false;
        int enumerations = 0;
        qint16 autoClose = -1;
        QString focus;
    } atRunEnd;
    connect(control<FileListBox>(frmMain, "File1")->model(), &QAbstractItemModel::modelReset, [&] {
        if (atRunEnd.seen)
            return;
        atRunEnd = {true,
                    window && window->isVisible() && frmMain == window,
                    progressIndicator(window)->isVisible(),
                    m_counting->enumerations,
                    autoClose->Value(),
                    QApplication::focusWidget()->objectName()};
    });

    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    QVERIFY(acted);
    QVERIFY2(eventLoopRan, "the run let the event loop run after the action");
    QVERIFY(atRunEnd.seen);
    QVERIFY2(atRunEnd.indicatorShown, "the run was long enough to show its progress");
    QVERIFY2(atRunEnd.shown, "the window was still open at the run's last step");
    QCOMPARE(atRunEnd.enumerations, 1);
    QCOMPARE(atRunEnd.autoClose, qint16(0));
    QCOMPARE(atRunEnd.focus, QStringLiteral("Command1"));
    QCOMPARE(m_counting->renamed.size(), 64);
    QVERIFY(m_messages.messages.empty());

    if (effect == "second run") {
        // The second run goes through the same 64 items again, though their names are already in
        // lower case, so the count doubles to 128.
        QTRY_COMPARE(m_counting->enumerations, 2);
        QCOMPARE(m_counting->renamed.size(), 128);
        QVERIFY(window && window->isVisible());
    } else if (effect == "focus on the folder list") {
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Dir1"));
    } else if (effect == "Auto Close checked") {
        QTRY_COMPARE(autoClose->Value(), qint16(1));
        // Had the run seen the option checked, it would have closed the window at its end.
        QVERIFY2(window && window->isVisible(), "the run did not see Auto Close checked");
    } else {
        QTRY_VERIFY(!frmMain);
        QVERIFY(!anyWindowShown());
        QCOMPARE(storedText("Files"), QStringLiteral("1"));
    }
    QCOMPARE(m_counting->enumerations, effect == "second run" ? 2 : 1);
}

void TestFrmMain::pointerInputDuringRunActsOnWhatItPointedAt_data()
{
    // A row gives the state before the run, the moment and the clicks, and then what must hold
    // afterwards. Controls covered by the indication take no click, so in those rows the selected
    // case and the number of runs stay as they were.
    QTest::addColumn<bool>("upperRun");
    QTest::addColumn<bool>("listAtItsEnd"); // the folder list scrolled to its end before the run
    QTest::addColumn<int>("atRename");      // 1: before the indication shows; 10: under it
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("openFolder"); // after the run, relative to the working folder
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("upperSelected");
    QTest::addColumn<bool>("aboutShown");

    QTest::newRow("two clicks on the indication became Lower Case and a run back")
        << true << false << 10 << QStringList{"bar over optLower", "bar over Command1"} << "." << 1
        << true << false;
    QTest::newRow("a click on the indication over Exit, then About: Exit closed the window")
        << false << false << 10 << QStringList{"bar over cmdExit", "About"} << "." << 1 << false
        << true;
    QTest::newRow("a folder row, replayed after the re-read had re-scrolled, opened another")
        << false << true << 10 << QStringList{"row dir38"} << "dir38" << 1 << false << false;
    QTest::newRow("a folder row and the indication opened a folder and ran Set Case there")
        << false << false << 10 << QStringList{"row dir01", "bar over Command1"} << "dir01" << 1
        << false << false;
    // The run turns "dir01" into "DIR01", so the path clicked is gone from the list. In the lower
    // case rows the folder names stay as they are and the click finds its folder.
    QTest::newRow("a folder the run renamed: nothing opens")
        << true << false << 10 << QStringList{"row dir01"} << "." << 1 << true << false;
    QTest::newRow("taps on the indication over Lower Case and Set Case: nothing")
        << true << false << 10 << QStringList{"tap bar over optLower", "tap bar over Command1"}
        << "." << 1 << true << false;
    QTest::newRow("a tap on a folder row opens that folder")
        << false << true << 10 << QStringList{"tap row dir38"} << "dir38" << 1 << false << false;
    QTest::newRow("a tap on a control the indication does not cover yet")
        << false << false << 1 << QStringList{"tap optUpper"} << "." << 1 << true << false;
    QTest::newRow("a control the indication does not cover yet takes the click")
        << false << false << 1 << QStringList{"optUpper"} << "." << 1 << true << false;
}

// Clicks made during a long run come, as the window system sends them, to the window at a
// position. After the run the progress indication has gone and the folder list has been
// re-read, so what lies at that position then is not what the user pointed at.
void TestFrmMain::pointerInputDuringRunActsOnWhatItPointedAt()
{
    QFETCH(bool, upperRun);
    QFETCH(bool, listAtItsEnd);
    QFETCH(int, atRename);
    QFETCH(QStringList, clicks);
    QFETCH(QString, openFolder);
    QFETCH(int, runs);
    QFETCH(bool, upperSelected);
    QFETCH(bool, aboutShown);
    makeFiles(m_work, 60, "Item %1.TXT");
    // "dir00" to "dir39" are more rows than the folder list can show at once, so it has something
    // to scroll.
    for (int i = 0; i < 40; ++i)
        makeFolder(m_work + QString("/dir%1").arg(i, 2, 10, QLatin1Char('0')));
    if (upperRun)
        store("Upper", "True");
    open();
    QPointer<ui::FrmMain> window = frmMain;
    frmMain->setProgressClock(steppingClock(100));
    auto *dir1 = control<DirListBox>(frmMain, "Dir1");
    if (listAtItsEnd)
        dir1->scrollToBottom();
    m_counting->onRename = [&](qsizetype renames) {
        // Clicks are made in the first run alone: in a second one the number of enumerations would
        // be 2.
        if (renames == atRename && m_counting->enumerations == 1) {
            // The positions are worked out now, from the window as the user sees it at this moment
            // of the run.
            for (const QString &click : clicks)
                pointDuringRun(click, window);
        }
    };
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);
    QVERIFY(m_counting->renamed.size() >= 64);
    letHeldInputPlayOut();

    QVERIFY2(window && window->isVisible(), "the main window is still open");
    QCOMPARE(dir1->Path(), QDir::cleanPath(m_work + "/" + openFolder));
    QCOMPARE(m_counting->enumerations, runs);
    QCOMPARE(control<OptionButton>(frmMain, "optUpper")->Value(), upperSelected);
    QCOMPARE(control<OptionButton>(frmMain, "optLower")->Value(), !upperSelected);
    QCOMPARE(frmAbout && frmAbout->isVisible(), aboutShown);
    QVERIFY(m_messages.messages.empty());
}

void TestFrmMain::keysDuringRunGoWhereTheFocusGoes_data()
{
    QTest::addColumn<QList<int>>("keys"); // typed to the window, with Set Case focused
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Space: Set Case runs again") << QList<int>{Qt::Key_Space} << 0 << "second run";
    // The Tab has to move the focus before the Space is delivered; the Space then goes to the
    // folder list and "Set Case" is not pressed again.
    QTest::newRow("Tab then Space: the folder list takes the Space, no second run")
        << QList<int>{Qt::Key_Tab, Qt::Key_Space} << 0 << "focus on the folder list";
    QTest::newRow("Alt+X: closes right after the run")
        << QList<int>{Qt::Key_X} << int(Qt::AltModifier) << "closed";
}

// Keys come to the window and go to its focus, as the keys before them have moved it; they
// are not tied to what lies under the pointer.
void TestFrmMain::keysDuringRunGoWhereTheFocusGoes()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    makeFiles(m_work, 60, "Item %1.TXT");
    open();
    QPointer<ui::FrmMain> window = frmMain;
    frmMain->setProgressClock(steppingClock(100));
    m_counting->onRename = [&](qsizetype renames) {
        if (renames != 10 || m_counting->enumerations != 1)
            return;
        QVERIFY(progressIndicator(window)->isVisible());
        for (int key : keys)
            QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);
    QCOMPARE(m_counting->renamed.size(), 64);
    // Holds for the Alt+X row too: the window closes once the held key is played out, not within
    // the run.
    QVERIFY2(window && window->isVisible(), "nothing took effect during the run");
    letHeldInputPlayOut();

    if (effect == "closed") {
        QVERIFY(!frmMain);
        QVERIFY(!anyWindowShown());
        return;
    }
    QVERIFY(window && window->isVisible());
    QCOMPARE(m_counting->enumerations, effect == "second run" ? 2 : 1);
    if (effect == "focus on the folder list") {
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Dir1"));
        QCOMPARE(control<DirListBox>(frmMain, "Dir1")->Path(), m_work);
    }
}

void TestFrmMain::progressShowsOnlyOnLongRunsAndCountsEveryItem_data()
{
    QTest::addColumn<qint64>("clockStep"); // milliseconds per reading of the clock
    QTest::addColumn<int>("filesAddedLater");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("halfway"); // text after the 20th rename
    QTest::addColumn<QString>("atEnd");
    // 42 files and 2 subfolders.
    QTest::newRow("long run") << qint64(100) << 0 << true << "20 of 44"
                              << "44 of 44";
    QTest::newRow("short run: never shown") << qint64(0) << 0 << false << ""
                                            << "44 of 44";
    // Five files come after the window has read its list, so the total starts from 42 files and 2
    // folders and is corrected by the end: 42 + 5 + 2 = 49.
    QTest::newRow("files added after the list was read") << qint64(100) << 5 << true << "20 of 44"
                                                         << "49 of 49";
}

void TestFrmMain::progressShowsOnlyOnLongRunsAndCountsEveryItem()
{
    QFETCH(qint64, clockStep);
    QFETCH(int, filesAddedLater);
    QFETCH(bool, shown);
    QFETCH(QString, halfway);
    QFETCH(QString, atEnd);
    makeFiles(m_work, 40, "Item %1.TXT");
    open();
    // Has to come after open(), when the file list has been read; made earlier, these files would
    // be part of the first total.
    makeFiles(m_work, filesAddedLater, "Later %1.TXT");
    frmMain->setProgressClock(steppingClock(clockStep));
    QProgressBar *indicator = progressIndicator(frmMain);
    bool everShown = false;
    QString textHalfway;
    // The indication is looked at on every rename, so it is noticed even if it is up for a part of
    // the run.
    m_counting->onRename = [&](qsizetype renames) {
        everShown = everShown || indicator->isVisible();
        // In a short run the text stays empty, which is the value its row expects.
        if (renames == 20 && indicator->isVisible())
            textHalfway = indicator->text();
    };
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    QCOMPARE(everShown, shown);
    QCOMPARE(textHalfway, halfway);
    QVERIFY2(!indicator->isVisible(), "the indication goes at the run's end");
    // The text is kept up to date even when the bar was hidden all through.
    QCOMPARE(indicator->text(), atEnd);
    QCOMPARE(m_counting->renamed.size(), 44 + filesAddedLater);
}

// Each failed rename gets its own message box, in the order of the failures, while the
// progress indication stays up.
void TestFrmMain::failedStepsShowOneMessageEachInOrderBesideTheProgress()
{
    // Three pairs that differ in case alone: in a lower case run the capital one of each pair
    // finds its new name taken. It takes a file system that tells such names apart.
    for (const char *name : {"A.TXT", "a.txt", "B.TXT", "b.txt", "C.TXT", "c.txt"})
        makeFile(m_work + "/" + name);
    makeFolder(m_work + "/TAKEN");
    makeFolder(m_work + "/taken");
    const QStringList failing = {"A.TXT", "B.TXT", "C.TXT", m_work + "/TAKEN"};
    open();
    frmMain->setProgressClock(steppingClock(1000));
    QProgressBar *indicator = progressIndicator(frmMain);
    QStringList failedAtMessage;
    bool indicatorBesideEveryMessage = true;
    m_messages.onMessage = [&] {
        // A rename is noted before its failure is reported, so the last one noted is the one this
        // message is about.
        failedAtMessage << m_counting->renamed.last();
        indicatorBesideEveryMessage = indicatorBesideEveryMessage && indicator->isVisible();
    };
    QTest::mouseClick(control<QPushButton>(frmMain, "Command1"), Qt::LeftButton);

    // The order of the run is not assumed: the expected order is read from the noted renames,
    // keeping those of the four failing items as they came.
    QStringList expected;
    for (const QString &name : m_counting->renamed) {
        if (failing.contains(name))
            expected << name;
    }
    QCOMPARE(expected.size(), 4);
    QCOMPARE(failedAtMessage, expected);
    QCOMPARE(m_messages.messages.size(), size_t(4));
    for (const RecordingMessages::Message &message : m_messages.messages) {
        QCOMPARE(message.title, QStringLiteral("Error 58"));
        QCOMPARE(message.prompt, QStringLiteral("Namesmith will ignore the error."));
    }
    QVERIFY(indicatorBesideEveryMessage);
    QVERIFY(!indicator->isVisible());
    // Eight files and four folders. An item that failed counts as done as well.
    QCOMPARE(indicator->text(), QStringLiteral("12 of 12"));
}

void TestFrmMain::everyControlHasItsAccessibleName_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The ampersand is not part of the accessible name: "E&xit" is read as "Exit". The two lists
    // and the progress indication have no caption of their own to be read, so their names are
    // words not seen in the window.
    const std::pair<const char *, const char *> main[] = {
        {"Dir1", "Folder list"},      {"File1", "File list"},
        {"chkFiles", "Files"},        {"chkFolders", "Folders"},
        {"chkResults", "Auto Close"}, {"optLower", "Lower Case"},
        {"optUpper", "Upper Case"},   {"Command1", "Set Case"},
        {"cmdExit", "Exit"},          {"prgProgress", "Set Case progress"},
    };
    for (const auto &[control, name] : main)
        QTest::addRow("main %s", control) << false << control << name;
    QTest::newRow("about Label2") << true << "Label2"
                                  << "Namesmith";
    QTest::newRow("about Label3") << true << "Label3"
                                  << "Version 1.0.15";
    QTest::newRow("about Label1") << true << "Label1" << ui::aboutUsageText();
    QTest::newRow("about Command1") << true << "Command1"
                                    << "OK";
}

// What a screen reader is told, read through the accessibility interface Qt gives it.
void TestFrmMain::everyControlHasItsAccessibleName()
{
    QFETCH(bool, about);
    QFETCH(QString, control);
    QFETCH(QString, name);
    open();
    if (about)
        showAbout();
    QWidget *window = about ? static_cast<QWidget *>(frmAbout) : frmMain;
    // The fetched QString named control hides the function of that name, hence the leading colons.
    QCOMPARE(accessibleName(::control<QWidget>(window, qPrintable(control))), name);
    QCOMPARE(accessibleName(window),
             about ? QStringLiteral("About Namesmith") : QStringLiteral("    Namesmith"));
    // No control is left out of the table.
    const QWidget *parent = about ? window : frmMain->centralWidget();
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!accessibleName(child).trimmed().isEmpty(), qPrintable(child->objectName()));
}

void TestFrmMain::listsDescribeTheFolderTheyList()
{
    open();
    auto *dir1 = control<DirListBox>(frmMain, "Dir1");
    auto *file1 = control<FileListBox>(frmMain, "File1");
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    QVERIFY(description(dir1).contains(QDir::toNativeSeparators(m_work)));
    // The file list's description is compared whole, the folder list's just for the path it
    // contains. Paths are described with the separators of the platform.
    QCOMPARE(description(file1), "Files in " + QDir::toNativeSeparators(m_work));
    clickRow(dir1, int(shownNames(dir1).indexOf("Sub")));
    QVERIFY(description(dir1).contains(QDir::toNativeSeparators(m_work + "/Sub")));
    QCOMPARE(description(file1), "Files in " + QDir::toNativeSeparators(m_work + "/Sub"));
}

// Tab, Space and Enter reach everything: the options, the run, the menu's About item and the
// About window's OK.
void TestFrmMain::keyboardAloneRunsSetCaseAndOpensAbout()
{
    open();
    // Looks up the focus anew for each key, so the keys follow it as a user's typing does.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    press(Qt::Key_Tab); // folder list
    press(Qt::Key_Tab); // Files
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("chkFiles"));
    press(Qt::Key_Space);
    QCOMPARE(control<CheckBox>(frmMain, "chkFiles")->Value(), qint16(0));
    for (int i = 0; i < 6; ++i) // Folders, Auto Close, file list, E&xit, Lower Case, Upper Case
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("optUpper"));
    press(Qt::Key_Space);
    QVERIFY(control<OptionButton>(frmMain, "optUpper")->Value());
    QVERIFY(!control<OptionButton>(frmMain, "optLower")->Value());
    press(Qt::Key_Tab); // back to Set Case
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
    press(Qt::Key_Space);
    // "Files" was switched off, so the upper case run changes the two folders and leaves both
    // files.
    QCOMPARE(namesOnDisk(m_work), QStringList({"MIXEDCASE", "Other.Doc", "ReadMe.TXT", "SUB"}));

    press(Qt::Key_Alt);
    QTest::keyClick(frmMain->menuBar(), Qt::Key_Return);
    QVERIFY(frmAbout);
    QVERIFY(QTest::qWaitForWindowExposed(frmAbout));
    // QApplication::focusWidget() is that of the active window, so the About window has to be
    // active before Space can reach its OK.
    frmAbout->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmAbout));
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(frmAbout, "Command1"));
    press(Qt::Key_Space);
    QVERIFY(!frmAbout->isVisible());
    QVERIFY(frmMain->isVisible());
}

// The two pixel images at their own sizes, the drawing at every other, also at the screen's
// scale: nothing is a blown-up 32-pixel image on a high-DPI screen.
void TestFrmMain::iconIsSharpAtEverySize()
{
    open();
    const QIcon icon = frmMain->windowIcon();
    // Asked for at ratio 1.0, the icon must give the pixel image itself, equal in every pixel;
    // both are brought to one format first, so that the comparison is about the pixels.
    for (int size : {16, 32}) {
        const QImage own = QImage(QString(":/icons/namesmith-%1.png").arg(size))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(own.format()), own);
    }
    // When the test is run at double scale, this makes sure that the scale has taken effect;
    // otherwise the sizes below would be those of a normal screen.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2")
        QCOMPARE(frmMain->devicePixelRatio(), 2.0);
    const qreal ratio = frmMain->devicePixelRatio();
    for (const QSize &logical : {QSize(32, 32), QSize(48, 48)}) {
        // 48 logical pixels at a ratio of 2 are 96 real ones.
        const QSize pixels = (QSizeF(logical) * ratio).toSize();
        QImageReader reader(":/icons/namesmith.svg");
        // Set before read(), so the SVG is drawn at that size instead of being scaled afterwards
        // as an image.
        reader.setScaledSize(pixels);
        const QImage drawing = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!drawing.isNull(), "Qt's SVG image plugin is installed");
        if (pixels == QSize(32, 32))
            continue; // the pixel image's own size, compared above
        const QImage shown =
            icon.pixmap(logical, ratio).toImage().convertToFormat(drawing.format());
        QCOMPARE(shown.size(), pixels);
        // A pixel counts as different when its alpha or its red is off by more than 16 of 255;
        // smaller differences are let pass.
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

void TestFrmMain::aboutTwiceShowsOneWindow()
{
    open();
    showAbout();
    // Turns null if the window is deleted, so a new window in place of the first could not pass
    // the comparison below.
    QPointer<ui::FrmAbout> first = frmAbout;
    showAbout();
    QCOMPARE(frmAbout, first.data());
    QCOMPARE(aboutWindowCount(), 1);
    QVERIFY(frmAbout->isVisible());
    QVERIFY2(!frmAbout->parentWidget(), "the About window has no owner");
    QVERIFY(frmMain->isVisible());
}

// A tap on Alt puts the focus in the menu bar, and Enter chooses its item.
void TestFrmMain::aboutIsReachableByKeyboard()
{
    open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyClick(frmMain->menuBar(), Qt::Key_Return);
    QVERIFY(frmAbout);
    QVERIFY(QTest::qWaitForWindowExposed(frmAbout));
    QCOMPARE(aboutWindowCount(), 1);
}

void TestFrmMain::aboutWindowTexts()
{
    open();
    showAbout();
    QCOMPARE(frmAbout->windowTitle(), QStringLiteral("About Namesmith"));
    QVERIFY2(frmAbout->windowIcon().isNull(), "the About window has no icon of its own");
    QCOMPARE(control<QLabel>(frmAbout, "Label2")->text(), QStringLiteral("Namesmith"));
    QCOMPARE(control<QLabel>(frmAbout, "Label3")->text(), QStringLiteral("1.0.15"));
    QCOMPARE(control<QPushButton>(frmAbout, "Command1")->text(), QStringLiteral("OK"));
    // The application's focus widget belongs to the active window, so this also shows that the
    // About window is the active one.
    QCOMPARE(QApplication::focusWidget() == frmAbout->focusWidget(), true);
    QCOMPARE(frmAbout->focusWidget(), control<QWidget>(frmAbout, "Command1"));
    for (const char *name : {"Label2", "Label3"}) {
        const QFont font = control<QLabel>(frmAbout, name)->font();
        QCOMPARE(font.pointSize(), 12);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    }

    const QString usage = control<QLabel>(frmAbout, "Label1")->text();
    // Looked for as a part of the label's text, so what stands before and after the paragraph is
    // not fixed here.
    QVERIFY(usage.contains(
        "To use Namesmith, simply select the type of conversion to be made, select the type of "
        "item to be converted (files/folders) and select the directory in which all "
        "files/folders are to be converted.  Then press the \"Set Case\" button. Namesmith can "
        "also be set to automatically close once the conversions are complete.  Settings are "
        "kept from sesssion to session."));
    QVERIFY(usage.contains("If you start Namesmith from within a DOS window it will "
                           "automatically set itself to the current DOS directory."));
}

// Whatever font the platform gives, every label holds its text, nothing overlaps, and all
// lies inside the window; where the fonts fit the design, the window has its designed size.
void TestFrmMain::aboutWindowClipsNoText()
{
    open();
    showAbout();
    const QList<QWidget *> controls = frmAbout->findChildren<QWidget *>();
    QCOMPARE(controls.size(), 4);
    for (QWidget *a : controls) {
        QVERIFY2(frmAbout->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto *label = qobject_cast<QLabel *>(a)) {
            const QFontMetrics metrics(label->font());
            // A wrapped label breaks its lines between words, so it is wide enough only if its
            // longest word fits.
            for (const QString &word : label->text().split(' ', Qt::SkipEmptyParts)) {
                QVERIFY2(metrics.horizontalAdvance(word) <= label->width(),
                         qPrintable(label->objectName() + " clips " + word));
            }
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->objectName() + " clips its last lines"));
        }
    }
    const QRect name = control<QLabel>(frmAbout, "Label2")->geometry();
    const QRect version = control<QLabel>(frmAbout, "Label3")->geometry();
    const QRect usage = control<QLabel>(frmAbout, "Label1")->geometry();
    QVERIFY(!name.intersects(version));
    QVERIFY(version.left() > name.right());
    QVERIFY(!name.intersects(usage) && !version.intersects(usage));
    QVERIFY(frmAbout->width() >= 299 && frmAbout->height() >= 311);
}

void TestFrmMain::closingAboutLeavesMainWorkingAndReloads_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

void TestFrmMain::closingAboutLeavesMainWorkingAndReloads()
{
    QFETCH(bool, byCloseBox);
    open();
    showAbout();
    QPointer<ui::FrmAbout> about = frmAbout;
    if (byCloseBox)
        closeByWindowSystem(frmAbout);
    else
        QTest::mouseClick(control<QPushButton>(frmAbout, "Command1"), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    // Closing unloads the window but keeps the object: frmAbout still points to it, and the next
    // showAbout() loads it again.
    QVERIFY(!about->isLoaded());
    QCOMPARE(frmAbout, about.data());
    QVERIFY(frmMain && frmMain->isVisible());

    auto *dir1 = control<DirListBox>(frmMain, "Dir1");
    clickRow(dir1, int(shownNames(dir1).indexOf("Sub")));
    QCOMPARE(dir1->Path(), m_work + "/Sub");

    showAbout();
    QCOMPARE(frmAbout, about.data());
    QVERIFY(frmAbout->isLoaded());
    QCOMPARE(control<QLabel>(frmAbout, "Label3")->text(), QStringLiteral("1.0.15"));
}

void TestFrmMain::closingMainClosesAbout()
{
    open();
    showAbout();
    QPointer<ui::FrmAbout> about = frmAbout;
    QTest::mouseClick(control<QPushButton>(frmMain, "cmdExit"), Qt::LeftButton);
    // A mouse click is handled before it returns, so the shared pointers are checked without
    // waiting; the About window's object is checked once the deferred deletions have run.
    QVERIFY(!frmMain);
    QVERIFY(!frmAbout);
    QVERIFY(!anyWindowShown());
    letReleasedWindowsGo();
    QVERIFY2(!about, "the closing sequence releases the About window");
    // Exit saves the options also while the About window is open; "Files" was not touched, so its
    // design value is stored.
    QCOMPARE(storedText("Files"), QStringLiteral("1"));
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
