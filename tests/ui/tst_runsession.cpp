// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Set Case runs through the main window: the renames and re-reads, the input held during a run, the
// progress and the message boxes.

#include "mainwindowtest.h"
#include "support/platformfacts.h"
#include "support/renameblocker.h"

#include <memory>
#include <vector>

using namespace controls;
using ui::aboutWindow;
using ui::mainWindow;

namespace {

void makeFiles(const QString &folder, int count, const QString &pattern)
{
    for (int i = 0; i < count; ++i)
        makeFile(folder + "/" + pattern.arg(i, 5, 10, QLatin1Char('0')));
}

// A clock for the run's progress that moves on by step milliseconds at every reading, so that
// whether a run counts as long depends on how many items it has, not on the machine's speed.
ui::RunProgress::Clock steppingClock(qint64 step)
{
    auto now = std::make_shared<qint64>(0);
    return [now, step] { return *now += step; };
}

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
enum class RunAction
{
    QueuedClickOnSetCase,
    MouseClickOnSetCase,
    SpaceOnSetCase,
    TabOnSetCase,
    SpaceOnAutoClose,
    QueuedClickOnAutoClose,
    CloseBox,
    QueuedClose,
    AltX,
};

// What comes of it once the run has ended.
enum class RunActionEffect
{
    SecondRun,
    FocusOnFolderList,
    AutoCloseChecked,
    Closed,
};

void actDuringRun(RunAction action, QWidget *window)
{
    auto *setCase = control<QPushButton>(window, "setCaseButton");
    auto *autoClose = control<QCheckBox>(window, "autoCloseCheck");
    switch (action) {
    case RunAction::QueuedClickOnSetCase:
        QMetaObject::invokeMethod(setCase, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    case RunAction::MouseClickOnSetCase:
        postClick(setCase);
        return;
    case RunAction::SpaceOnSetCase:
        postKey(setCase, Qt::Key_Space);
        return;
    case RunAction::TabOnSetCase:
        postKey(setCase, Qt::Key_Tab);
        return;
    case RunAction::SpaceOnAutoClose:
        postKey(autoClose, Qt::Key_Space);
        return;
    case RunAction::QueuedClickOnAutoClose:
        QMetaObject::invokeMethod(autoClose, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    case RunAction::CloseBox:
        QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        return;
    case RunAction::QueuedClose:
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        return;
    case RunAction::AltX:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        return;
    }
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
    static QPointingDevice *screen = QTest::createTouchDevice();
    QTest::touchEvent(window->windowHandle(), screen).press(0, position, window->windowHandle());
    QTest::touchEvent(window->windowHandle(), screen).release(0, position, window->windowHandle());
}

// The row that shows name. A list without it fails the test that asked, which goes on with
// the first row.
int rowNamed(QListView *view, const QString &name)
{
    const int row = int(shownNames(view).indexOf(name));
    if (row >= 0)
        return row;
    QTest::qFail(qPrintable("no row " + name), __FILE__, __LINE__);
    return 0;
}

// What the user points at during a run: the progress indication where it covers a control,
// the folder list's row showing a name, the menu bar's About item, or a control itself; with
// the mouse or, as a tap, by touch.
struct PointerClick
{
    enum class Target
    {
        IndicationOver,
        FolderRow,
        AboutItem,
        Control,
    };

    Target target;
    QString name; // the control's object name, or the row's text
    bool tap;
};

constexpr bool Tap = true;

PointerClick indicationOver(const char *control, bool tap = false)
{
    return {PointerClick::Target::IndicationOver, QLatin1String(control), tap};
}

PointerClick folderRow(const char *name, bool tap = false)
{
    return {PointerClick::Target::FolderRow, QLatin1String(name), tap};
}

PointerClick aboutItem()
{
    return {PointerClick::Target::AboutItem, QString(), false};
}

PointerClick onControl(const char *control, bool tap = false)
{
    return {PointerClick::Target::Control, QLatin1String(control), tap};
}

void pointDuringRun(const PointerClick &click, QWidget *window)
{
    QProgressBar *bar = progressIndicator(window);
    switch (click.target) {
    case PointerClick::Target::IndicationOver: {
        auto *covered = control<QWidget>(window, qPrintable(click.name));
        const QPoint at = inWindow(covered, covered->rect().center());
        QVERIFY2(bar->isVisible() &&
                     bar->geometry().contains(bar->parentWidget()->mapFrom(window, at)),
                 "the indication covers the control");
        clickWindowAt(window, at, click.tap);
        return;
    }
    case PointerClick::Target::FolderRow: {
        auto *folderList = control<FolderListView>(window, "folderList");
        const QRect row =
            folderList->visualRect(folderList->model()->index(rowNamed(folderList, click.name), 0));
        QVERIFY2(folderList->viewport()->rect().contains(row.center()), "the row is in view");
        clickWindowAt(window, inWindow(folderList->viewport(), row.center()), click.tap);
        return;
    }
    case PointerClick::Target::AboutItem: {
        QMenuBar *menu = static_cast<QMainWindow *>(window)->menuBar();
        const QRect about = menu->actionGeometry(menu->actions().value(0));
        clickWindowAt(window, inWindow(menu, about.center()), click.tap);
        return;
    }
    case PointerClick::Target::Control: {
        auto *target = control<QWidget>(window, qPrintable(click.name));
        QVERIFY2(!bar->isVisible(), "the indication does not cover the control yet");
        clickWindowAt(window, inWindow(target, QPoint(8, target->height() / 2)), click.tap);
        return;
    }
    }
}

// Input as the window system delivers it, each piece at once and so in the order given: keys
// to the window, a click on a control by its position in the window, the close box.
struct WindowInput
{
    enum class Kind
    {
        Keys,
        ClickOn,
        CloseBox,
    };

    Kind kind;
    QKeyCombination keys;
    const char *control;
};

WindowInput keys(QKeyCombination combination)
{
    return {WindowInput::Kind::Keys, combination, nullptr};
}

WindowInput clickOn(const char *control)
{
    return {WindowInput::Kind::ClickOn, {}, control};
}

WindowInput closeBox()
{
    return {WindowInput::Kind::CloseBox, {}, nullptr};
}

void deliver(const WindowInput &input, QWidget *window)
{
    switch (input.kind) {
    case WindowInput::Kind::Keys:
        QTest::keyClick(window->windowHandle(), input.keys.key(), input.keys.keyboardModifiers());
        return;
    case WindowInput::Kind::ClickOn: {
        auto *target = control<QWidget>(window, input.control);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          inWindow(target, QPoint(8, target->height() / 2)));
        return;
    }
    case WindowInput::Kind::CloseBox:
        closeByWindowSystem(window);
        return;
    }
}

// Lets everything held during a run have its turn: it is queued when the run ends, each piece
// to be done to its end in its turn, so a call queued after the run comes after all of it.
[[nodiscard]] bool letHeldInputPlayOut()
{
    bool reached = false;
    QObject probe;
    QMetaObject::invokeMethod(
        &probe, [&reached] { reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return reached; });
}

} // namespace

Q_DECLARE_METATYPE(RunAction)
Q_DECLARE_METATYPE(RunActionEffect)
Q_DECLARE_METATYPE(PointerClick)
Q_DECLARE_METATYPE(WindowInput)

class TestRunSession : public MainWindowTest
{
    Q_OBJECT

private slots:
    void closeDuringRunWaitsForTheRun();
    void failedStepShowsItsMessageThroughTheService();
    void runRenamesEachItemOnceAndRereadsEachListOnce();
    void inputDuringRunTakesEffectAfterIt_data();
    void inputDuringRunTakesEffectAfterIt();
    void pointerInputDuringRunActsOnWhatItPointedAt_data();
    void pointerInputDuringRunActsOnWhatItPointedAt();
    void keysDuringRunGoWhereTheFocusGoes_data();
    void keysDuringRunGoWhereTheFocusGoes();
    void nothingAfterACloseRequestActs_data();
    void nothingAfterACloseRequestActs();
    void progressShowsOnlyOnLongRunsAndCountsEveryItem_data();
    void progressShowsOnlyOnLongRunsAndCountsEveryItem();
    void failedStepsShowOneMessageEachInOrderBesideTheProgress();
};

// A close asked for while the run waits on a message box is carried out after the run.
void TestRunSession::closeDuringRunWaitsForTheRun()
{
    const RenameBlocker blocker(m_work + "/ReadMe.TXT", "readme.txt");
    QVERIFY(blocker.isValid());
    open();
    QPointer<ui::MainWindow> window = mainWindow;
    bool shownDuringRun = false;
    m_messages.onMessage = [&] {
        closeByWindowSystem(window);
        shownDuringRun = window && window->isVisible() && mainWindow == window;
    };
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QVERIFY2(shownDuringRun, "the close waited for the run");
    QCOMPARE(m_messages.messages.size(), size_t(1));
    QVERIFY2(namesOnDisk(m_work).contains("sub"), "the run went on after the message");
    QTRY_VERIFY(!mainWindow);
    QVERIFY(!anyWindowShown());
    QCOMPARE(storedText("Lower"), QStringLiteral("True"));
}

void TestRunSession::failedStepShowsItsMessageThroughTheService()
{
    const RenameBlocker blocker(m_work + "/ReadMe.TXT", "readme.txt");
    QVERIFY(blocker.isValid());
    open();
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QCOMPARE(m_messages.messages.size(), size_t(1));
    QCOMPARE(m_messages.messages[0].title, QStringLiteral("Error %1").arg(blocker.error()));
    QCOMPARE(m_messages.messages[0].prompt, blocker.prompt());
    QCOMPARE(m_messages.messages[0].buttons, 0);
    QVERIFY(namesOnDisk(m_work).contains("ReadMe.TXT"));
    QVERIFY(mainWindow && mainWindow->isVisible());
}

// The work of a run is linear: one rename per file and per subfolder, one enumeration, and one
// re-read of each list at the end, also when the run is long enough to show its progress.
void TestRunSession::runRenamesEachItemOnceAndRereadsEachListOnce()
{
    makeFiles(m_work, 60, "Report %1.TXT");
    open();
    mainWindow->setProgressClock(steppingClock(100));
    QProgressBar *indicator = progressIndicator(mainWindow);
    bool progressShown = false;
    m_counting->onRename = [&](qsizetype) {
        progressShown = progressShown || indicator->isVisible();
    };
    int folderListRereads = 0;
    int fileListRereads = 0;
    connect(control<FolderListView>(mainWindow, "folderList")->model(),
            &QAbstractItemModel::modelReset, [&] { ++folderListRereads; });
    connect(control<FileListView>(mainWindow, "fileList")->model(), &QAbstractItemModel::modelReset,
            [&] { ++fileListRereads; });
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QStringList expected = {"ReadMe.TXT", "Other.Doc", m_work + "/MixedCase", m_work + "/Sub"};
    for (int i = 0; i < 60; ++i)
        expected << QString("Report %1.TXT").arg(i, 5, 10, QLatin1Char('0'));
    expected.sort();
    QStringList renamed = m_counting->renamed;
    renamed.sort();
    QCOMPARE(renamed, expected);
    QCOMPARE(m_counting->enumerations, 1);
    QCOMPARE(folderListRereads, 1);
    QCOMPARE(fileListRereads, 1);
    QVERIFY2(progressShown, "the run was long enough to show its progress");
    QCOMPARE(shownNames(control<FileListView>(mainWindow, "fileList")).size(), 62);
    QCOMPARE(shownNames(control<FileListView>(mainWindow, "fileList")).first(),
             QStringLiteral("other.doc"));
    QVERIFY(m_messages.messages.empty());
}

void TestRunSession::inputDuringRunTakesEffectAfterIt_data()
{
    QTest::addColumn<RunAction>("action");
    QTest::addColumn<RunActionEffect>("effect");
    QTest::newRow("queued click() on Set Case")
        << RunAction::QueuedClickOnSetCase << RunActionEffect::SecondRun;
    QTest::newRow("mouse click on Set Case")
        << RunAction::MouseClickOnSetCase << RunActionEffect::SecondRun;
    QTest::newRow("Space on Set Case") << RunAction::SpaceOnSetCase << RunActionEffect::SecondRun;
    QTest::newRow("Tab on Set Case")
        << RunAction::TabOnSetCase << RunActionEffect::FocusOnFolderList;
    QTest::newRow("Space on Auto Close")
        << RunAction::SpaceOnAutoClose << RunActionEffect::AutoCloseChecked;
    QTest::newRow("queued click() on Auto Close")
        << RunAction::QueuedClickOnAutoClose << RunActionEffect::AutoCloseChecked;
    QTest::newRow("close box") << RunAction::CloseBox << RunActionEffect::Closed;
    QTest::newRow("queued close()") << RunAction::QueuedClose << RunActionEffect::Closed;
    QTest::newRow("Alt+X") << RunAction::AltX << RunActionEffect::Closed;
}

// The run lets the event loop paint its windows, so whatever the user does meanwhile is
// delivered during the run unless the window holds it back. Each action is made early in a
// long run; at the run's last step (the file list's re-read) none of it has had an effect,
// and afterwards it has.
void TestRunSession::inputDuringRunTakesEffectAfterIt()
{
    QFETCH(RunAction, action);
    QFETCH(RunActionEffect, effect);
    makeFiles(m_work, 60, "Item %1.TXT");
    open();
    mainWindow->setProgressClock(steppingClock(100));
    QPointer<ui::MainWindow> window = mainWindow;
    auto *autoClose = control<CheckBox>(mainWindow, "autoCloseCheck");

    QObject probe;
    bool acted = false;
    bool eventLoopRan = false;
    m_counting->onRename = [&](qsizetype renames) {
        if (renames != 10 || acted)
            return;
        acted = true;
        QMetaObject::invokeMethod(
            &probe, [&] { eventLoopRan = true; }, Qt::QueuedConnection);
        actDuringRun(action, window);
    };
    struct
    {
        bool seen = false;
        bool shown = false;
        bool indicatorShown = false;
        int enumerations = 0;
        qint16 autoClose = -1;
        QString focus;
    } atRunEnd;
    connect(control<FileListView>(mainWindow, "fileList")->model(), &QAbstractItemModel::modelReset,
            [&] {
                if (atRunEnd.seen)
                    return;
                atRunEnd = {true,
                            window && window->isVisible() && mainWindow == window,
                            progressIndicator(window)->isVisible(),
                            m_counting->enumerations,
                            autoClose->value(),
                            QApplication::focusWidget()->objectName()};
            });

    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QVERIFY(acted);
    QVERIFY2(eventLoopRan, "the run let the event loop run after the action");
    QVERIFY(atRunEnd.seen);
    QVERIFY2(atRunEnd.indicatorShown, "the run was long enough to show its progress");
    QVERIFY2(atRunEnd.shown, "the window was still open at the run's last step");
    QCOMPARE(atRunEnd.enumerations, 1);
    QCOMPARE(atRunEnd.autoClose, qint16(0));
    QCOMPARE(atRunEnd.focus, QStringLiteral("setCaseButton"));
    QCOMPARE(m_counting->renamed.size(), 64);
    QVERIFY(m_messages.messages.empty());

    switch (effect) {
    case RunActionEffect::SecondRun:
        QTRY_COMPARE(m_counting->enumerations, 2);
        QCOMPARE(m_counting->renamed.size(), 128);
        QVERIFY(window && window->isVisible());
        break;
    case RunActionEffect::FocusOnFolderList:
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("folderList"));
        break;
    case RunActionEffect::AutoCloseChecked:
        QTRY_COMPARE(autoClose->value(), qint16(1));
        QVERIFY2(window && window->isVisible(), "the run did not see Auto Close checked");
        break;
    case RunActionEffect::Closed:
        QTRY_VERIFY(!mainWindow);
        QVERIFY(!anyWindowShown());
        QCOMPARE(storedText("Files"), QStringLiteral("1"));
        break;
    }
    QCOMPARE(m_counting->enumerations, effect == RunActionEffect::SecondRun ? 2 : 1);
}

void TestRunSession::pointerInputDuringRunActsOnWhatItPointedAt_data()
{
    QTest::addColumn<bool>("upperRun");
    QTest::addColumn<bool>("listAtItsEnd"); // the folder list scrolled to its end before the run
    QTest::addColumn<int>("atRename");      // 1: before the indication shows; 10: under it
    QTest::addColumn<QList<PointerClick>>("clicks");
    QTest::addColumn<QString>("openFolder"); // after the run, relative to the working folder
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("upperSelected");
    QTest::addColumn<bool>("aboutShown");

    QTest::newRow("two clicks on the indication became Lower Case and a run back")
        << true << false << 10
        << QList<PointerClick>{indicationOver("lowerCaseOption"), indicationOver("setCaseButton")}
        << "." << 1 << true << false;
    QTest::newRow("a click on the indication over Exit, then About: the window stays, About opens")
        << false << false << 10 << QList<PointerClick>{indicationOver("exitButton"), aboutItem()}
        << "." << 1 << false << true;
    QTest::newRow("a folder row, replayed after the re-read had re-scrolled, opened another")
        << false << true << 10 << QList<PointerClick>{folderRow("dir38")} << "dir38" << 1 << false
        << false;
    QTest::newRow("a folder row and the indication opened a folder and ran Set Case there")
        << false << false << 10
        << QList<PointerClick>{folderRow("dir01"), indicationOver("setCaseButton")} << "dir01" << 1
        << false << false;
    QTest::newRow("a folder the run renamed: nothing opens")
        << true << false << 10 << QList<PointerClick>{folderRow("dir01")} << "." << 1 << true
        << false;
    QTest::newRow("taps on the indication over Lower Case and Set Case: nothing")
        << true << false << 10
        << QList<PointerClick>{indicationOver("lowerCaseOption", Tap),
                               indicationOver("setCaseButton", Tap)}
        << "." << 1 << true << false;
    QTest::newRow("a tap on a folder row opens that folder")
        << false << true << 10 << QList<PointerClick>{folderRow("dir38", Tap)} << "dir38" << 1
        << false << false;
    QTest::newRow("a tap on a control the indication does not cover yet")
        << false << false << 1 << QList<PointerClick>{onControl("upperCaseOption", Tap)} << "." << 1
        << true << false;
    QTest::newRow("a control the indication does not cover yet takes the click")
        << false << false << 1 << QList<PointerClick>{onControl("upperCaseOption")} << "." << 1
        << true << false;
}

// Clicks made during a long run come, as the window system sends them, to the window at a
// position. After the run the progress indication has gone and the folder list has been
// re-read, so what lies at that position then is not what the user pointed at.
void TestRunSession::pointerInputDuringRunActsOnWhatItPointedAt()
{
    QFETCH(bool, upperRun);
    QFETCH(bool, listAtItsEnd);
    QFETCH(int, atRename);
    QFETCH(QList<PointerClick>, clicks);
    QFETCH(QString, openFolder);
    QFETCH(int, runs);
    QFETCH(bool, upperSelected);
    QFETCH(bool, aboutShown);
    makeFiles(m_work, 60, "Item %1.TXT");
    for (int i = 0; i < 40; ++i)
        makeFolder(m_work + QString("/dir%1").arg(i, 2, 10, QLatin1Char('0')));
    if (upperRun)
        store("Upper", "True");
    open();
    QPointer<ui::MainWindow> window = mainWindow;
    mainWindow->setProgressClock(steppingClock(100));
    auto *folderList = control<FolderListView>(mainWindow, "folderList");
    if (listAtItsEnd)
        folderList->scrollToBottom();
    m_counting->atRenameOfFirstRun(atRename, [&] {
        for (const PointerClick &click : clicks)
            pointDuringRun(click, window);
    });
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QVERIFY(m_counting->renamed.size() >= 64);
    QVERIFY(letHeldInputPlayOut());

    QVERIFY2(window && window->isVisible(), "the main window is still open");
    QCOMPARE(folderList->path(), QDir::cleanPath(m_work + "/" + openFolder));
    QCOMPARE(m_counting->enumerations, runs);
    QCOMPARE(control<OptionButton>(mainWindow, "upperCaseOption")->value(), upperSelected);
    QCOMPARE(control<OptionButton>(mainWindow, "lowerCaseOption")->value(), !upperSelected);
    QCOMPARE(aboutWindow && aboutWindow->isVisible(), aboutShown);
    QVERIFY(m_messages.messages.empty());
}

void TestRunSession::keysDuringRunGoWhereTheFocusGoes_data()
{
    QTest::addColumn<QList<int>>("keys"); // typed to the window, with Set Case focused
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<RunActionEffect>("effect");
    QTest::newRow("Space: Set Case runs again")
        << QList<int>{Qt::Key_Space} << 0 << RunActionEffect::SecondRun;
    QTest::newRow("Tab then Space: the folder list takes the Space, no second run")
        << QList<int>{Qt::Key_Tab, Qt::Key_Space} << 0 << RunActionEffect::FocusOnFolderList;
    QTest::newRow("Alt+X: closes right after the run")
        << QList<int>{Qt::Key_X} << int(Qt::AltModifier) << RunActionEffect::Closed;
}

// Keys come to the window and go to its focus, as the keys before them have moved it; they
// are not tied to what lies under the pointer.
void TestRunSession::keysDuringRunGoWhereTheFocusGoes()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, modifiers);
    QFETCH(RunActionEffect, effect);
    makeFiles(m_work, 60, "Item %1.TXT");
    open();
    QPointer<ui::MainWindow> window = mainWindow;
    mainWindow->setProgressClock(steppingClock(100));
    m_counting->atRenameOfFirstRun(10, [&] {
        QVERIFY(progressIndicator(window)->isVisible());
        for (int key : keys)
            QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QCOMPARE(m_counting->renamed.size(), 64);
    QVERIFY2(window && window->isVisible(), "nothing took effect during the run");
    QVERIFY(letHeldInputPlayOut());

    if (effect == RunActionEffect::Closed) {
        QVERIFY(!mainWindow);
        QVERIFY(!anyWindowShown());
        return;
    }
    QVERIFY(window && window->isVisible());
    QCOMPARE(m_counting->enumerations, effect == RunActionEffect::SecondRun ? 2 : 1);
    if (effect == RunActionEffect::FocusOnFolderList) {
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("folderList"));
        QCOMPARE(control<FolderListView>(mainWindow, "folderList")->path(), m_work);
    }
}

void TestRunSession::nothingAfterACloseRequestActs_data()
{
    QTest::addColumn<QList<WindowInput>>("inputs"); // during the run, in this order
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("storedFiles");
    QTest::addColumn<QString>("storedFolders");
    const WindowInput altX = keys(Qt::AltModifier | Qt::Key_X);
    const WindowInput space = keys(QKeyCombination(Qt::Key_Space));
    QTest::newRow("Alt+X, then Space: no second run") << QList<WindowInput>{altX, space} << 1 << "1"
                                                      << "1";
    QTest::newRow("Alt+X, then a click on Files: Files=1 is saved")
        << QList<WindowInput>{altX, clickOn("filesCheck")} << 1 << "1"
        << "1";
    const WindowInput tab = keys(QKeyCombination(Qt::Key_Tab));
    QTest::newRow("Alt+X, then Tab, Tab and Space: Files=1 is saved")
        << QList<WindowInput>{altX, tab, tab, space} << 1 << "1"
        << "1";
    QTest::newRow("the close box, then Space: no second run")
        << QList<WindowInput>{closeBox(), space} << 1 << "1"
        << "1";
    QTest::newRow("the close box, then a click on Folders: Folders=1 is saved")
        << QList<WindowInput>{closeBox(), clickOn("foldersCheck")} << 1 << "1"
        << "1";
    // What came before the close request acts, in its turn.
    QTest::newRow("a click on Files, then Alt+X: Files=0 is saved")
        << QList<WindowInput>{clickOn("filesCheck"), altX} << 1 << "0"
        << "1";
    QTest::newRow("Space, then Alt+X: a second run, then the close")
        << QList<WindowInput>{space, altX} << 2 << "1"
        << "1";
    QTest::newRow("a click on Folders, Alt+X, a click on Files: Folders=0, Files=1")
        << QList<WindowInput>{clickOn("foldersCheck"), altX, clickOn("filesCheck")} << 1 << "1"
        << "0";
}

// Once the user has asked the window to close, it is closing: what the user did after that,
// during the same run, is replayed no more. What came before the request acts in its turn.
void TestRunSession::nothingAfterACloseRequestActs()
{
    QFETCH(QList<WindowInput>, inputs);
    QFETCH(int, runs);
    QFETCH(QString, storedFiles);
    QFETCH(QString, storedFolders);
    makeFiles(m_work, 60, "Item %1.TXT");
    open();
    QPointer<ui::MainWindow> window = mainWindow;
    mainWindow->setProgressClock(steppingClock(100));
    m_counting->atRenameOfFirstRun(10, [&] {
        QVERIFY(progressIndicator(window)->isVisible());
        for (const WindowInput &input : inputs)
            deliver(input, window);
    });
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QCOMPARE(m_counting->renamed.size(), 64);

    QTRY_VERIFY2(!mainWindow, "the window closed after the run");
    QVERIFY(!anyWindowShown());
    letReleasedWindowsGo();
    QVERIFY(!window);
    QCOMPARE(m_counting->enumerations, runs);
    QCOMPARE(m_counting->renamed.size(), 64 * runs);
    QCOMPARE(storedText("Files"), storedFiles);
    QCOMPARE(storedText("Folders"), storedFolders);
    QCOMPARE(storedText("Results"), QStringLiteral("0"));
    QVERIFY(m_messages.messages.empty());
}

void TestRunSession::progressShowsOnlyOnLongRunsAndCountsEveryItem_data()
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
    QTest::newRow("files added after the list was read") << qint64(100) << 5 << true << "20 of 44"
                                                         << "49 of 49";
}

void TestRunSession::progressShowsOnlyOnLongRunsAndCountsEveryItem()
{
    QFETCH(qint64, clockStep);
    QFETCH(int, filesAddedLater);
    QFETCH(bool, shown);
    QFETCH(QString, halfway);
    QFETCH(QString, atEnd);
    makeFiles(m_work, 40, "Item %1.TXT");
    open();
    makeFiles(m_work, filesAddedLater, "Later %1.TXT");
    mainWindow->setProgressClock(steppingClock(clockStep));
    QProgressBar *indicator = progressIndicator(mainWindow);
    bool everShown = false;
    QString textHalfway;
    m_counting->onRename = [&](qsizetype renames) {
        everShown = everShown || indicator->isVisible();
        if (renames == 20 && indicator->isVisible())
            textHalfway = indicator->text();
    };
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QCOMPARE(everShown, shown);
    QCOMPARE(textHalfway, halfway);
    QVERIFY2(!indicator->isVisible(), "the indication goes at the run's end");
    QCOMPARE(indicator->text(), atEnd);
    QCOMPARE(m_counting->renamed.size(), 44 + filesAddedLater);
}

// Each failed rename gets its own message box, in the order of the failures, while the
// progress indication stays up.
void TestRunSession::failedStepsShowOneMessageEachInOrderBesideTheProgress()
{
    std::vector<std::unique_ptr<RenameBlocker>> blockers;
    for (const char *name : {"A.TXT", "B.TXT", "C.TXT"}) {
        makeFile(m_work + "/" + name);
        blockers.push_back(
            std::make_unique<RenameBlocker>(m_work + "/" + name, QString(name).toLower()));
    }
    makeFolder(m_work + "/TAKEN");
    blockers.push_back(std::make_unique<RenameBlocker>(m_work + "/TAKEN", "taken"));
    for (const auto &blocker : blockers)
        QVERIFY(blocker->isValid());
    const QStringList failing = {"A.TXT", "B.TXT", "C.TXT", m_work + "/TAKEN"};
    open();
    mainWindow->setProgressClock(steppingClock(1000));
    QProgressBar *indicator = progressIndicator(mainWindow);
    QStringList failedAtMessage;
    bool indicatorBesideEveryMessage = true;
    m_messages.onMessage = [&] {
        failedAtMessage << m_counting->renamed.last();
        indicatorBesideEveryMessage = indicatorBesideEveryMessage && indicator->isVisible();
    };
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QStringList expected;
    for (const QString &name : m_counting->renamed) {
        if (failing.contains(name))
            expected << name;
    }
    QCOMPARE(expected.size(), 4);
    QCOMPARE(failedAtMessage, expected);
    QCOMPARE(m_messages.messages.size(), size_t(4));
    for (const RecordedMessage &message : m_messages.messages) {
        QCOMPARE(message.title, QStringLiteral("Error %1").arg(blockers.front()->error()));
        QCOMPARE(message.prompt, blockers.front()->prompt());
    }
    QVERIFY(indicatorBesideEveryMessage);
    QVERIFY(!indicator->isVisible());
    // Each blocked item is counted, and so are the clashing names where there are any.
    const int items = platformfacts::foldersIgnoreCase() ? 8 : 12;
    QCOMPARE(indicator->text(), QStringLiteral("%1 of %1").arg(items));
}

QTEST_MAIN(TestRunSession)
#include "tst_runsession.moc"
