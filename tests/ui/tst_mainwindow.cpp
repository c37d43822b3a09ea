#include "controls/checkbox.h"
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "controls/optionbutton.h"
#include "convert/errorreport.h"
#include "runtime/nativefilesystem.h"
#include "runtime/qsettingsstore.h"
#include "support/countingfilesystem.h"
#include "support/recordingmessages.h"
#include "ui/aboutwindow.h"
#include "ui/mainwindow.h"
#include "version.h"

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

using namespace controls;
using ui::aboutWindow;
using ui::mainWindow;

namespace {

void makeFolder(const QString &path)
{
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

void makeFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

template <typename Control> Control *control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QStringList namesOnDisk(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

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
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// What the window system does for the close box or the window menu's Close.
void closeByWindowSystem(QWidget *window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// The width the style leaves a button's caption.
int captionRoom(QAbstractButton *button)
{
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

QProgressBar *progressIndicator(QWidget *window)
{
    return control<QProgressBar>(window, "progressBar");
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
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

// The ways the user closes the main window.
enum class Closing
{
    ExitButton,
    AltX,
    CloseBox,
    AutoClose,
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

// The version as the About window shows it, from the one version record.
QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(version::Major)
        .arg(version::Minor)
        .arg(version::Revision);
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

int rowNamed(QListView *view, const QString &name)
{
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
    const bool tap = click.startsWith("tap ");
    if (tap)
        click.remove(0, 4);
    QProgressBar *bar = progressIndicator(window);
    if (click.startsWith("bar over ")) {
        auto *covered = control<QWidget>(window, qPrintable(click.mid(9)));
        const QPoint at = inWindow(covered, covered->rect().center());
        QVERIFY2(bar->isVisible() &&
                     bar->geometry().contains(bar->parentWidget()->mapFrom(window, at)),
                 "the indication covers the control");
        clickWindowAt(window, at, tap);
    } else if (click.startsWith("row ")) {
        auto *folderList = control<FolderListView>(window, "folderList");
        const QRect row = folderList->visualRect(
            folderList->model()->index(rowNamed(folderList, click.mid(4)), 0));
        QVERIFY2(folderList->viewport()->rect().contains(row.center()), "the row is in view");
        clickWindowAt(window, inWindow(folderList->viewport(), row.center()), tap);
    } else if (click == "About") {
        QMenuBar *menu = static_cast<QMainWindow *>(window)->menuBar();
        const QRect about = menu->actionGeometry(menu->actions().value(0));
        clickWindowAt(window, inWindow(menu, about.center()), tap);
    } else {
        auto *target = control<QWidget>(window, qPrintable(click));
        QVERIFY2(!bar->isVisible(), "the indication does not cover the control yet");
        clickWindowAt(window, inWindow(target, QPoint(8, target->height() / 2)), tap);
    }
}

// Lets everything held during a run have its turn, animated clicks included.
void letHeldInputPlayOut()
{
    QTest::qWait(300);
}

int aboutWindowCount()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.begin(), windows.end(), [](QWidget *w) {
        return qobject_cast<ui::AboutWindow *>(w) != nullptr;
    }));
}

} // namespace

Q_DECLARE_METATYPE(RunAction)
Q_DECLARE_METATYPE(RunActionEffect)
Q_DECLARE_METATYPE(Closing)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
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

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_work; // the working directory the program starts in
    QString m_settingsFolder;
    QString m_startDirectory;
    std::unique_ptr<runtime::NativeFileSystem> m_files;
    std::unique_ptr<CountingFileSystem> m_counting;
    std::unique_ptr<runtime::QSettingsStore> m_settings;
    RecordingMessages m_messages;
};

void TestMainWindow::init()
{
    m_startDirectory = QDir::currentPath();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    const QString root = QDir(m_temp->path()).canonicalPath();
    m_work = root + "/Work";
    m_settingsFolder = root + "/settings";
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
    m_messages = RecordingMessages();
}

void TestMainWindow::cleanup()
{
    delete mainWindow;
    delete aboutWindow;
    letReleasedWindowsGo();
    QVERIFY(!mainWindow);
    QVERIFY(!aboutWindow);
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_settings.reset();
    m_counting.reset();
    m_files.reset();
    m_temp.reset();
}

void TestMainWindow::open()
{
    ui::startProgram(*m_counting, *m_settings, m_messages);
    QVERIFY(mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    mainWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow));
}

// Absent entries read back as "absent", which no option ever writes.
QString TestMainWindow::storedText(const QString &key) const
{
    runtime::QSettingsStore fresh(m_settingsFolder);
    const QString text = fresh.readSetting("Namesmith", "Options", key, qint16(-7));
    return text == "-7" ? QStringLiteral("absent") : text;
}

void TestMainWindow::store(const QString &key, const QString &text)
{
    m_settings->writeSetting("Namesmith", "Options", key, text);
}

void TestMainWindow::showAbout()
{
    QMenuBar *bar = mainWindow->menuBar();
    QAction *about = bar->actions().value(0);
    QVERIFY(about);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about).center());
    QVERIFY(aboutWindow);
    QVERIFY(QTest::qWaitForWindowExposed(aboutWindow));
}

void TestMainWindow::opensWithDesignValuesOnWorkingDirectory()
{
    open();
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
    QCOMPARE(control<QPushButton>(mainWindow, "exitButton")->text(), QStringLiteral("E&xit"));
    for (const char *name : {"setCaseButton", "exitButton"}) {
        QVERIFY(!control<QPushButton>(mainWindow, name)->isDefault());
        QVERIFY(!control<QPushButton>(mainWindow, name)->autoDefault());
    }

    // Nothing stored: the design values.
    QCOMPARE(control<CheckBox>(mainWindow, "filesCheck")->value(), qint16(1));
    QCOMPARE(control<CheckBox>(mainWindow, "foldersCheck")->value(), qint16(1));
    QCOMPARE(control<CheckBox>(mainWindow, "autoCloseCheck")->value(), qint16(0));
    QVERIFY(control<OptionButton>(mainWindow, "lowerCaseOption")->value());
    QVERIFY(!control<OptionButton>(mainWindow, "upperCaseOption")->value());
    QVERIFY2(QDir(m_settingsFolder).isEmpty(), "nothing is written at start");

    QCOMPARE(control<FolderListView>(mainWindow, "folderList")->path(), m_work);
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->path(), m_work);
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->names(),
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
    const QWidgetList controls = client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 10);
    QVERIFY(!progressIndicator(mainWindow)->isVisible());
    for (QWidget *a : controls) {
        QVERIFY2(client->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto *button = qobject_cast<QAbstractButton *>(a)) {
            QVERIFY2(captionRoom(button) >= button->fontMetrics().horizontalAdvance(
                                                QString(button->text()).remove('&')),
                     qPrintable(a->objectName() + " clips its caption"));
        }
    }
}

void TestMainWindow::controlsStandAtTheirDesignPlacesAtTheDesignSize()
{
    open();
    QCOMPARE(mainWindow->centralWidget()->size(), QSize(285, 210));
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
    QHash<QString, QRect> before;
    for (const QString &name : names)
        before[name] = control<QWidget>(mainWindow, qPrintable(name))->geometry();
    const QSize designClient = client->size();
    mainWindow->resize(mainWindow->size() + growth);
    QTRY_COMPARE(client->size(), designClient + growth);
    const auto now = [&](const char *name) {
        return control<QWidget>(mainWindow, name)->geometry();
    };
    const auto fromBottom = [&](const QRect &r, int height) { return height - r.bottom(); };
    const auto fromRight = [&](const QRect &r, int width) { return width - r.right(); };

    const QRect folderList = now("folderList");
    const QRect fileList = now("fileList");
    QCOMPARE(folderList.topLeft(), before["folderList"].topLeft());
    QCOMPARE(fileList.top(), before["fileList"].top());
    QCOMPARE(folderList.height(), before["folderList"].height() + growth.height());
    QCOMPARE(fileList.height(), before["fileList"].height() + growth.height());
    QCOMPARE(folderList.width() + fileList.width(),
             before["folderList"].width() + before["fileList"].width() + growth.width());
    QVERIFY(qAbs(folderList.width() - fileList.width()) <= 1);
    QCOMPARE(fileList.left() - folderList.right(),
             before["fileList"].left() - before["folderList"].right());
    QCOMPARE(fromRight(fileList, client->width()),
             fromRight(before["fileList"], designClient.width()));

    for (const QString &name : names.mid(2)) {
        const QRect r = now(qPrintable(name));
        QCOMPARE(fromBottom(r, client->height()), fromBottom(before[name], designClient.height()));
        if (name != "progressBar")
            QCOMPARE(r.size(), before[name].size());
    }
    for (const char *name :
         {"filesCheck", "foldersCheck", "lowerCaseOption", "upperCaseOption", "progressBar"})
        QCOMPARE(now(name).left(), before[name].left());
    for (const char *name : {"setCaseButton", "exitButton", "progressBar"})
        QCOMPARE(fromRight(now(name), client->width()),
                 fromRight(before[name], designClient.width()));
    QCOMPARE(now("autoCloseCheck").left() - fileList.left(),
             before["autoCloseCheck"].left() - before["fileList"].left());
    for (const char *name : {"lowerCaseOption", "upperCaseOption", "setCaseButton", "exitButton"})
        QVERIFY2(now("progressBar").contains(now(name)), name);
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
void TestMainWindow::windowsGoNoSmallerThanTheirDesign()
{
    open();
    mainWindow->resize(mainWindow->size() + QSize(100, 100));
    QTRY_COMPARE(mainWindow->centralWidget()->size(), QSize(385, 310));
    mainWindow->resize(10, 10);
    QTRY_COMPARE(mainWindow->centralWidget()->size(), QSize(285, 210));
    QCOMPARE(control<QWidget>(mainWindow, "folderList")->geometry(), QRect(16, 8, 121, 111));
    QCOMPARE(control<QWidget>(mainWindow, "exitButton")->geometry(), QRect(224, 168, 49, 25));

    showAbout();
    const QSize about = aboutWindow->size();
    QVERIFY(about.width() >= 299 && about.height() >= 311);
    aboutWindow->resize(10, 10);
    QCOMPARE(aboutWindow->size(), about);
    QVERIFY(aboutWindow->minimumWidth() >= 299 && aboutWindow->minimumHeight() >= 311);
}

void TestMainWindow::menuBarHoldsOnlyAbout()
{
    open();
    const QList<QAction *> actions = mainWindow->menuBar()->actions();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first()->text(), QStringLiteral("About"));
    QCOMPARE(actions.first()->objectName(), QStringLiteral("aboutAction"));
    QVERIFY2(!actions.first()->menu(), "About is an item, not a menu");
}

void TestMainWindow::focusOnSetCaseAndTabOrder()
{
    open();
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(mainWindow, "setCaseButton"));

    const QStringList expected = {"folderList",      "filesCheck",      "foldersCheck",
                                  "autoCloseCheck",  "fileList",        "exitButton",
                                  "lowerCaseOption", "upperCaseOption", "setCaseButton"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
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
    QTest::newRow("all changed") << QStringList{"Files=0", "Folders=2", "Results=1", "Lower=False",
                                                "Upper=True"}
                                 << QList<qint16>{0, 2, 1} << false << true;
    QTest::newRow("lower false, upper absent: neither")
        << QStringList{"Lower=False"} << QList<qint16>{1, 1, 0} << false << false;
}

void TestMainWindow::storedOptionsAreRestoredAtLoad()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<qint16>, checks);
    QFETCH(bool, lower);
    QFETCH(bool, upper);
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
    if (upper) {
        auto *upperCaseOption = control<OptionButton>(mainWindow, "upperCaseOption");
        QTest::mouseClick(upperCaseOption, Qt::LeftButton, {},
                          QPoint(8, upperCaseOption->height() / 2));
    }
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QStringList onDisk = files + folders;
    onDisk.sort();
    QCOMPARE(namesOnDisk(m_work), onDisk);
    QCOMPARE(namesOnDisk(m_work + "/" + folders.last()), QStringList{"Inner.TXT"});
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->names(), files);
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
    QVERIFY(workRow > 0);

    clickRow(folderList, workRow + 2); // MixedCase, Sub
    QCOMPARE(folderList->path(), m_work + "/Sub");
    QCOMPARE(fileList->path(), m_work + "/Sub");
    QCOMPARE(fileList->names(), QStringList{"Inner.TXT"});
    QCOMPARE(folderList->highlightedIndex(), qint16(-1));

    clickRow(folderList, workRow - 1); // the folder holding Work
    const QString parent = QFileInfo(m_work).path();
    QCOMPARE(folderList->path(), parent);
    QCOMPARE(fileList->path(), parent);
    QVERIFY(shownNames(folderList).contains("settings"));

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
    QPointer<ui::MainWindow> window = mainWindow;
    // The user changes every option.
    for (const char *name : {"filesCheck", "autoCloseCheck"}) {
        auto *box = control<CheckBox>(mainWindow, name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    control<CheckBox>(mainWindow, "foldersCheck")->setValue(2);
    auto *upperCaseOption = control<OptionButton>(mainWindow, "upperCaseOption");
    QTest::mouseClick(upperCaseOption, Qt::LeftButton, {},
                      QPoint(8, upperCaseOption->height() / 2));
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
        QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
        break;
    }

    QTRY_VERIFY2(!mainWindow, "the closing sequence releases the main window");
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
void TestMainWindow::closeDuringRunWaitsForTheRun()
{
    makeFile(m_work + "/readme.txt"); // ReadMe.TXT cannot take its lower-case name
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

void TestMainWindow::failedStepShowsItsMessageThroughTheService()
{
    makeFile(m_work + "/readme.txt");
    open();
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QCOMPARE(m_messages.messages.size(), size_t(1));
    QCOMPARE(m_messages.messages[0].title, QStringLiteral("Error 58"));
    QCOMPARE(m_messages.messages[0].prompt, convert::ignoredErrorPrompt());
    QCOMPARE(m_messages.messages[0].buttons, 0);
    QVERIFY(namesOnDisk(m_work).contains("ReadMe.TXT"));
    QVERIFY(mainWindow && mainWindow->isVisible());
}

// The work of a run is linear: one rename per file and per subfolder, one enumeration, and one
// re-read of each list at the end, also when the run is long enough to show its progress.
void TestMainWindow::runRenamesEachItemOnceAndRereadsEachListOnce()
{
    makeFiles(m_work, 3000, "Report %1.TXT");
    open();
    mainWindow->setProgressClock(steppingClock(100));
    int folderListRereads = 0;
    int fileListRereads = 0;
    connect(control<FolderListView>(mainWindow, "folderList")->model(),
            &QAbstractItemModel::modelReset, [&] { ++folderListRereads; });
    connect(control<FileListView>(mainWindow, "fileList")->model(), &QAbstractItemModel::modelReset,
            [&] { ++fileListRereads; });
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);

    QStringList expected = {"ReadMe.TXT", "Other.Doc", m_work + "/MixedCase", m_work + "/Sub"};
    for (int i = 0; i < 3000; ++i)
        expected << QString("Report %1.TXT").arg(i, 5, 10, QLatin1Char('0'));
    expected.sort();
    QStringList renamed = m_counting->renamed;
    renamed.sort();
    QCOMPARE(renamed, expected);
    QCOMPARE(m_counting->enumerations, 1);
    QCOMPARE(folderListRereads, 1);
    QCOMPARE(fileListRereads, 1);
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->names().size(), 3002);
    QCOMPARE(control<FileListView>(mainWindow, "fileList")->names().first(),
             QStringLiteral("other.doc"));
    QVERIFY(m_messages.messages.empty());
}

void TestMainWindow::inputDuringRunTakesEffectAfterIt_data()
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
void TestMainWindow::inputDuringRunTakesEffectAfterIt()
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

void TestMainWindow::pointerInputDuringRunActsOnWhatItPointedAt_data()
{
    QTest::addColumn<bool>("upperRun");
    QTest::addColumn<bool>("listAtItsEnd"); // the folder list scrolled to its end before the run
    QTest::addColumn<int>("atRename");      // 1: before the indication shows; 10: under it
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("openFolder"); // after the run, relative to the working folder
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("upperSelected");
    QTest::addColumn<bool>("aboutShown");

    QTest::newRow("two clicks on the indication became Lower Case and a run back")
        << true << false << 10 << QStringList{"bar over lowerCaseOption", "bar over setCaseButton"}
        << "." << 1 << true << false;
    QTest::newRow("a click on the indication over Exit, then About: Exit closed the window")
        << false << false << 10 << QStringList{"bar over exitButton", "About"} << "." << 1 << false
        << true;
    QTest::newRow("a folder row, replayed after the re-read had re-scrolled, opened another")
        << false << true << 10 << QStringList{"row dir38"} << "dir38" << 1 << false << false;
    QTest::newRow("a folder row and the indication opened a folder and ran Set Case there")
        << false << false << 10 << QStringList{"row dir01", "bar over setCaseButton"} << "dir01"
        << 1 << false << false;
    QTest::newRow("a folder the run renamed: nothing opens")
        << true << false << 10 << QStringList{"row dir01"} << "." << 1 << true << false;
    QTest::newRow("taps on the indication over Lower Case and Set Case: nothing")
        << true << false << 10
        << QStringList{"tap bar over lowerCaseOption", "tap bar over setCaseButton"} << "." << 1
        << true << false;
    QTest::newRow("a tap on a folder row opens that folder")
        << false << true << 10 << QStringList{"tap row dir38"} << "dir38" << 1 << false << false;
    QTest::newRow("a tap on a control the indication does not cover yet")
        << false << false << 1 << QStringList{"tap upperCaseOption"} << "." << 1 << true << false;
    QTest::newRow("a control the indication does not cover yet takes the click")
        << false << false << 1 << QStringList{"upperCaseOption"} << "." << 1 << true << false;
}

// Clicks made during a long run come, as the window system sends them, to the window at a
// position. After the run the progress indication has gone and the folder list has been
// re-read, so what lies at that position then is not what the user pointed at.
void TestMainWindow::pointerInputDuringRunActsOnWhatItPointedAt()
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
    m_counting->onRename = [&](qsizetype renames) {
        if (renames == atRename && m_counting->enumerations == 1) {
            for (const QString &click : clicks)
                pointDuringRun(click, window);
        }
    };
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QVERIFY(m_counting->renamed.size() >= 64);
    letHeldInputPlayOut();

    QVERIFY2(window && window->isVisible(), "the main window is still open");
    QCOMPARE(folderList->path(), QDir::cleanPath(m_work + "/" + openFolder));
    QCOMPARE(m_counting->enumerations, runs);
    QCOMPARE(control<OptionButton>(mainWindow, "upperCaseOption")->value(), upperSelected);
    QCOMPARE(control<OptionButton>(mainWindow, "lowerCaseOption")->value(), !upperSelected);
    QCOMPARE(aboutWindow && aboutWindow->isVisible(), aboutShown);
    QVERIFY(m_messages.messages.empty());
}

void TestMainWindow::keysDuringRunGoWhereTheFocusGoes_data()
{
    QTest::addColumn<QList<int>>("keys"); // typed to the window, with Set Case focused
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Space: Set Case runs again") << QList<int>{Qt::Key_Space} << 0 << "second run";
    QTest::newRow("Tab then Space: the folder list takes the Space, no second run")
        << QList<int>{Qt::Key_Tab, Qt::Key_Space} << 0 << "focus on the folder list";
    QTest::newRow("Alt+X: closes right after the run")
        << QList<int>{Qt::Key_X} << int(Qt::AltModifier) << "closed";
}

// Keys come to the window and go to its focus, as the keys before them have moved it; they
// are not tied to what lies under the pointer.
void TestMainWindow::keysDuringRunGoWhereTheFocusGoes()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    makeFiles(m_work, 60, "Item %1.TXT");
    open();
    QPointer<ui::MainWindow> window = mainWindow;
    mainWindow->setProgressClock(steppingClock(100));
    m_counting->onRename = [&](qsizetype renames) {
        if (renames != 10 || m_counting->enumerations != 1)
            return;
        QVERIFY(progressIndicator(window)->isVisible());
        for (int key : keys)
            QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    QTest::mouseClick(control<QPushButton>(mainWindow, "setCaseButton"), Qt::LeftButton);
    QCOMPARE(m_counting->renamed.size(), 64);
    QVERIFY2(window && window->isVisible(), "nothing took effect during the run");
    letHeldInputPlayOut();

    if (effect == "closed") {
        QVERIFY(!mainWindow);
        QVERIFY(!anyWindowShown());
        return;
    }
    QVERIFY(window && window->isVisible());
    QCOMPARE(m_counting->enumerations, effect == "second run" ? 2 : 1);
    if (effect == "focus on the folder list") {
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("folderList"));
        QCOMPARE(control<FolderListView>(mainWindow, "folderList")->path(), m_work);
    }
}

void TestMainWindow::progressShowsOnlyOnLongRunsAndCountsEveryItem_data()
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

void TestMainWindow::progressShowsOnlyOnLongRunsAndCountsEveryItem()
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
void TestMainWindow::failedStepsShowOneMessageEachInOrderBesideTheProgress()
{
    for (const char *name : {"A.TXT", "a.txt", "B.TXT", "b.txt", "C.TXT", "c.txt"})
        makeFile(m_work + "/" + name);
    makeFolder(m_work + "/TAKEN");
    makeFolder(m_work + "/taken");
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
        QCOMPARE(message.title, QStringLiteral("Error 58"));
        QCOMPARE(message.prompt, convert::ignoredErrorPrompt());
    }
    QVERIFY(indicatorBesideEveryMessage);
    QVERIFY(!indicator->isVisible());
    QCOMPARE(indicator->text(), QStringLiteral("12 of 12"));
}

void TestMainWindow::everyControlHasItsAccessibleName_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const std::pair<const char *, const char *> main[] = {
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
    for (const auto &[control, name] : main)
        QTest::addRow("main %s", control) << false << control << name;
    QTest::newRow("about product label") << true << "productLabel"
                                         << "Namesmith";
    QTest::newRow("about version label") << true << "versionLabel"
                                         << "Version " + versionText();
    QTest::newRow("about usage label") << true << "usageLabel" << ui::aboutUsageText();
    QTest::newRow("about OK button") << true << "okButton"
                                     << "OK";
}

// What a screen reader is told, read through the accessibility interface Qt gives it.
void TestMainWindow::everyControlHasItsAccessibleName()
{
    QFETCH(bool, about);
    QFETCH(QString, control);
    QFETCH(QString, name);
    open();
    if (about)
        showAbout();
    QWidget *window = about ? static_cast<QWidget *>(aboutWindow) : mainWindow;
    QCOMPARE(accessibleName(::control<QWidget>(window, qPrintable(control))), name);
    QCOMPARE(accessibleName(window),
             about ? QStringLiteral("About Namesmith") : QStringLiteral("    Namesmith"));
    // No control is left out of the table.
    const QWidget *parent = about ? window : mainWindow->centralWidget();
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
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
    QVERIFY(description(folderList).contains(QDir::toNativeSeparators(m_work)));
    QCOMPARE(description(fileList), "Files in " + QDir::toNativeSeparators(m_work));
    clickRow(folderList, int(shownNames(folderList).indexOf("Sub")));
    QVERIFY(description(folderList).contains(QDir::toNativeSeparators(m_work + "/Sub")));
    QCOMPARE(description(fileList), "Files in " + QDir::toNativeSeparators(m_work + "/Sub"));
}

// Tab, Space and Enter reach everything: the options, the run, the menu's About item and the
// About window's OK.
void TestMainWindow::keyboardAloneRunsSetCaseAndOpensAbout()
{
    open();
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
    QCOMPARE(namesOnDisk(m_work), QStringList({"MIXEDCASE", "Other.Doc", "ReadMe.TXT", "SUB"}));

    press(Qt::Key_Alt);
    QTest::keyClick(mainWindow->menuBar(), Qt::Key_Return);
    QVERIFY(aboutWindow);
    QVERIFY(QTest::qWaitForWindowExposed(aboutWindow));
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
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(own.format()), own);
    }
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2")
        QCOMPARE(mainWindow->devicePixelRatio(), 2.0);
    const qreal ratio = mainWindow->devicePixelRatio();
    for (const QSize &logical : {QSize(32, 32), QSize(48, 48)}) {
        const QSize pixels = (QSizeF(logical) * ratio).toSize();
        QImageReader reader(":/icons/namesmith.svg");
        reader.setScaledSize(pixels);
        const QImage drawing = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!drawing.isNull(), "Qt's SVG image plugin is installed");
        if (pixels == QSize(32, 32))
            continue; // the pixel image's own size, compared above
        const QImage shown =
            icon.pixmap(logical, ratio).toImage().convertToFormat(drawing.format());
        QCOMPARE(shown.size(), pixels);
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

void TestMainWindow::aboutTwiceShowsOneWindow()
{
    open();
    showAbout();
    QPointer<ui::AboutWindow> first = aboutWindow;
    showAbout();
    QCOMPARE(aboutWindow, first.data());
    QCOMPARE(aboutWindowCount(), 1);
    QVERIFY(aboutWindow->isVisible());
    QVERIFY2(!aboutWindow->parentWidget(), "the About window has no owner");
    QVERIFY(mainWindow->isVisible());
}

// A tap on Alt puts the focus in the menu bar, and Enter chooses its item.
void TestMainWindow::aboutIsReachableByKeyboard()
{
    open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyClick(mainWindow->menuBar(), Qt::Key_Return);
    QVERIFY(aboutWindow);
    QVERIFY(QTest::qWaitForWindowExposed(aboutWindow));
    QCOMPARE(aboutWindowCount(), 1);
}

void TestMainWindow::aboutWindowTexts()
{
    open();
    showAbout();
    QCOMPARE(aboutWindow->windowTitle(), QStringLiteral("About Namesmith"));
    QVERIFY2(aboutWindow->windowIcon().isNull(), "the About window has no icon of its own");
    QCOMPARE(control<QLabel>(aboutWindow, "productLabel")->text(), QStringLiteral("Namesmith"));
    QCOMPARE(control<QLabel>(aboutWindow, "versionLabel")->text(), versionText());
    QCOMPARE(control<QPushButton>(aboutWindow, "okButton")->text(), QStringLiteral("OK"));
    QCOMPARE(QApplication::focusWidget() == aboutWindow->focusWidget(), true);
    QCOMPARE(aboutWindow->focusWidget(), control<QWidget>(aboutWindow, "okButton"));
    for (const char *name : {"productLabel", "versionLabel"}) {
        const QFont font = control<QLabel>(aboutWindow, name)->font();
        QCOMPARE(font.pointSize(), 12);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    }

    const QString usage = control<QLabel>(aboutWindow, "usageLabel")->text();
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
void TestMainWindow::aboutWindowClipsNoText()
{
    open();
    showAbout();
    const QList<QWidget *> controls = aboutWindow->findChildren<QWidget *>();
    QCOMPARE(controls.size(), 4);
    for (QWidget *a : controls) {
        QVERIFY2(aboutWindow->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto *label = qobject_cast<QLabel *>(a)) {
            const QFontMetrics metrics(label->font());
            for (const QString &word : label->text().split(' ', Qt::SkipEmptyParts)) {
                QVERIFY2(metrics.horizontalAdvance(word) <= label->width(),
                         qPrintable(label->objectName() + " clips " + word));
            }
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->objectName() + " clips its last lines"));
        }
    }
    const QRect name = control<QLabel>(aboutWindow, "productLabel")->geometry();
    const QRect version = control<QLabel>(aboutWindow, "versionLabel")->geometry();
    const QRect usage = control<QLabel>(aboutWindow, "usageLabel")->geometry();
    QVERIFY(!name.intersects(version));
    QVERIFY(version.left() > name.right());
    QVERIFY(!name.intersects(usage) && !version.intersects(usage));
    QVERIFY(aboutWindow->width() >= 299 && aboutWindow->height() >= 311);
}

void TestMainWindow::closingAboutLeavesMainWorkingAndReloads_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

void TestMainWindow::closingAboutLeavesMainWorkingAndReloads()
{
    QFETCH(bool, byCloseBox);
    open();
    showAbout();
    QPointer<ui::AboutWindow> about = aboutWindow;
    if (byCloseBox)
        closeByWindowSystem(aboutWindow);
    else
        QTest::mouseClick(control<QPushButton>(aboutWindow, "okButton"), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QVERIFY(!about->isLoaded());
    QCOMPARE(aboutWindow, about.data());
    QVERIFY(mainWindow && mainWindow->isVisible());

    auto *folderList = control<FolderListView>(mainWindow, "folderList");
    clickRow(folderList, int(shownNames(folderList).indexOf("Sub")));
    QCOMPARE(folderList->path(), m_work + "/Sub");

    showAbout();
    QCOMPARE(aboutWindow, about.data());
    QVERIFY(aboutWindow->isLoaded());
    QCOMPARE(control<QLabel>(aboutWindow, "versionLabel")->text(), versionText());
}

void TestMainWindow::closingMainClosesAbout()
{
    open();
    showAbout();
    QPointer<ui::AboutWindow> about = aboutWindow;
    QTest::mouseClick(control<QPushButton>(mainWindow, "exitButton"), Qt::LeftButton);
    QVERIFY(!mainWindow);
    QVERIFY(!aboutWindow);
    QVERIFY(!anyWindowShown());
    letReleasedWindowsGo();
    QVERIFY2(!about, "the closing sequence releases the About window");
    QCOMPARE(storedText("Files"), QStringLiteral("1"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
