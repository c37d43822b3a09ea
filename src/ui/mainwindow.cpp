#include "ui/mainwindow.h"

#include "controls/checkbox.h"
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "controls/optionbutton.h"
#include "convert/setcaserun.h"
#include "options/optionstore.h"
#include "runtime/messageservice.h"
#include "runtime/runtimeerror.h"
#include "ui/aboutwindow.h"
#include "ui/clientarea.h"
#include "ui/defaulterrorreport.h"
#include "ui/inputhold.h"
#include "ui/pixelperfecticonengine.h"
#include "ui/progressfilesystem.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace ui {

MainWindow *mainWindow = nullptr;

using controls::CheckBox;
using controls::FileListView;
using controls::FolderListView;
using controls::OptionButton;

namespace {

using Follows = ClientArea::Follows;

// The two lists share the width the window gains and take all the height; the controls below
// them keep their distance to the bottom edge. Across, each keeps to its side: the left-hand
// check boxes and the option buttons to the left, "Auto Close" with the file list above it,
// the two buttons to the bottom right corner.
constexpr ClientArea::Edges LeftList = {Follows::Nothing, Follows::Half, Follows::Nothing,
                                        Follows::All};
constexpr ClientArea::Edges RightList = {Follows::Half, Follows::All, Follows::Nothing,
                                         Follows::All};
constexpr ClientArea::Edges BottomLeft = {Follows::Nothing, Follows::Nothing, Follows::All,
                                          Follows::All};
constexpr ClientArea::Edges BelowRightList = {Follows::Half, Follows::Half, Follows::All,
                                              Follows::All};
constexpr ClientArea::Edges BottomRight = {Follows::All, Follows::All, Follows::All, Follows::All};
constexpr ClientArea::Edges AcrossTheBottom = {Follows::Nothing, Follows::All, Follows::All,
                                               Follows::All};

template <typename Control>
Control *place(ClientArea *area, Control *control, const char *name, const QRect &geometry,
               ClientArea::Edges edges)
{
    control->setObjectName(QLatin1String(name));
    area->place(control, geometry, edges);
    return control;
}

QPushButton *makeButton(ClientArea *area, const QString &caption, const char *name,
                        const QRect &geometry)
{
    auto *button = place(area, new QPushButton(caption, area), name, geometry, BottomRight);
    // Neither button is the window's default or cancel button: Enter and Escape mean nothing
    // to the window as a whole.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The two pixel images at their own sizes, the drawing at every other size.
QIcon smilingFace()
{
    QIcon pixelImages;
    pixelImages.addFile(QStringLiteral(":/icons/namesmith-16.png"), QSize(16, 16));
    pixelImages.addFile(QStringLiteral(":/icons/namesmith-32.png"), QSize(32, 32));
    QIcon drawing(QStringLiteral(":/icons/namesmith.svg"));
    if (drawing.pixmap(QSize(64, 64)).isNull()) // no SVG plugins at run time
        drawing = QIcon();
    return QIcon(new PixelPerfectIconEngine(pixelImages, drawing));
}

QProgressBar *makeProgressIndicator(ClientArea *area)
{
    // Over the option buttons and the two command buttons, which take no input during a run
    // anyway; it takes no room of its own, and nothing new can take the focus.
    auto *bar = place(area, new QProgressBar(area), "progressBar", twipsRect(240, 2400, 3855, 495),
                      AcrossTheBottom);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setAccessibleName(QStringLiteral("Set Case progress"));
    bar->setAccessibleDescription(QStringLiteral("Items done out of items to do"));
    bar->hide();
    return bar;
}

} // namespace

MainWindow::MainWindow(runtime::FileSystem &files, runtime::SettingsStore &settings,
                       runtime::MessageService &messages)
    : m_files(files), m_settings(settings), m_messages(messages)
{
    setWindowTitle(QStringLiteral("    Namesmith"));
    // The icon is this window's alone: set on the application, it would reach the About
    // window too, which has none of its own.
    setWindowIcon(smilingFace());
    buildControls();
    nameForAssistiveTools();
    describeLists();
    setTabOrderAndFocus();
    connectHandlers();
    keepOptionsDuringRuns();
}

MainWindow::~MainWindow()
{
    if (mainWindow == this)
        mainWindow = nullptr;
}

void MainWindow::buildControls()
{
    m_aboutAction = menuBar()->addAction(QStringLiteral("About"));
    m_aboutAction->setObjectName(QStringLiteral("aboutAction"));

    // Sizable, never below the design size, at which every control stands where it was
    // designed to.
    auto *client = new ClientArea(twipsSize(4275, 3150), this);
    setCentralWidget(client);

    m_folderList = place(client, new FolderListView(client), "folderList",
                         twipsRect(240, 120, 1815, 1665), LeftList);
    m_fileList = place(client, new FileListView(client), "fileList",
                       twipsRect(2280, 120, 1815, 1650), RightList);
    m_filesCheck = place(client, new CheckBox(QStringLiteral("Files"), client), "filesCheck",
                         twipsRect(240, 1920, 735, 255), BottomLeft);
    m_foldersCheck = place(client, new CheckBox(QStringLiteral("Folders"), client), "foldersCheck",
                           twipsRect(1080, 1920, 975, 255), BottomLeft);
    m_autoCloseCheck = place(client, new CheckBox(QStringLiteral("Auto Close"), client),
                             "autoCloseCheck", twipsRect(2400, 1920, 1455, 255), BelowRightList);
    m_lowerCaseOption = place(client, new OptionButton(QStringLiteral("Lower Case"), client),
                              "lowerCaseOption", twipsRect(240, 2400, 1575, 255), BottomLeft);
    m_upperCaseOption = place(client, new OptionButton(QStringLiteral("Upper Case"), client),
                              "upperCaseOption", twipsRect(240, 2640, 1575, 255), BottomLeft);
    m_setCaseButton = makeButton(client, QStringLiteral("Set Case"), "setCaseButton",
                                 twipsRect(2160, 2520, 975, 375));
    m_exitButton =
        makeButton(client, QStringLiteral("E&xit"), "exitButton", twipsRect(3360, 2520, 735, 375));
    m_progressBar = makeProgressIndicator(client);

    m_filesCheck->setValue(1);
    m_foldersCheck->setValue(1);
    m_autoCloseCheck->setValue(0);
    m_lowerCaseOption->setValue(true);
    m_upperCaseOption->setValue(false);
}

// What a screen reader says for each control. The check boxes, option buttons and command
// buttons are named by their captions (without the access key's ampersand); each list says
// what it lists, and its description names the folder.
void MainWindow::nameForAssistiveTools()
{
    menuBar()->setAccessibleName(QStringLiteral("Menu"));
    m_folderList->setAccessibleName(QStringLiteral("Folder list"));
    m_fileList->setAccessibleName(QStringLiteral("File list"));
    const std::pair<QWidget *, const char *> named[] = {
        {m_filesCheck, "Files"},
        {m_foldersCheck, "Folders"},
        {m_autoCloseCheck, "Auto Close"},
        {m_lowerCaseOption, "Lower Case"},
        {m_upperCaseOption, "Upper Case"},
        {m_setCaseButton, "Set Case"},
        {m_exitButton, "Exit"},
    };
    for (const auto &[control, name] : named)
        control->setAccessibleName(QLatin1String(name));
    m_filesCheck->setAccessibleDescription(
        QStringLiteral("Set Case renames the open folder's files"));
    m_foldersCheck->setAccessibleDescription(
        QStringLiteral("Set Case renames the open folder's subfolders"));
    m_autoCloseCheck->setAccessibleDescription(
        QStringLiteral("Namesmith closes when Set Case has finished"));
    m_lowerCaseOption->setAccessibleDescription(QStringLiteral("New names in lower case"));
    m_upperCaseOption->setAccessibleDescription(QStringLiteral("New names in upper case"));
    m_setCaseButton->setAccessibleDescription(
        QStringLiteral("Renames the chosen items of the open folder to the chosen case"));
    m_exitButton->setAccessibleDescription(
        QStringLiteral("Saves the options and closes Namesmith"));
}

void MainWindow::describeLists()
{
    m_folderList->setAccessibleDescription(
        QStringLiteral("Open folder %1, the folders above it and its subfolders. Enter, Space or "
                       "a click opens the highlighted folder.")
            .arg(QDir::toNativeSeparators(m_folderList->path())));
    m_fileList->setAccessibleDescription(
        QStringLiteral("Files in %1").arg(QDir::toNativeSeparators(m_fileList->path())));
}

void MainWindow::setTabOrderAndFocus()
{
    const QList<QWidget *> order = {m_setCaseButton, m_folderList,      m_filesCheck,
                                    m_foldersCheck,  m_autoCloseCheck,  m_fileList,
                                    m_exitButton,    m_lowerCaseOption, m_upperCaseOption};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_setCaseButton->setFocus();
}

void MainWindow::connectHandlers()
{
    const auto handler = [this](void (MainWindow::*body)()) {
        return [this, body] { handle(body); };
    };
    connect(m_folderList, &FolderListView::picked, this,
            handler(&MainWindow::openHighlightedFolder));
    connect(m_setCaseButton, &QPushButton::clicked, this, handler(&MainWindow::setCase));
    connect(m_exitButton, &QPushButton::clicked, this, handler(&MainWindow::exitProgram));
    connect(m_aboutAction, &QAction::triggered, this, handler(&MainWindow::showAbout));
}

// Input made during a run is held back by the run's InputHold; a handler reached some other
// way (a queued click(), an animated click that a shortcut or an assistive tool started)
// runs after the run, in its turn.
void MainWindow::handle(void (MainWindow::*body)())
{
    if (m_hold) {
        m_hold->defer(this, [this, body] { handle(body); });
        return;
    }
    guarded(m_messages, [this, body] { (this->*body)(); });
}

// The options cannot change while a run is under way: input is held back. What is left, a
// queued call or an assistive tool's action on a check box or option button, is undone at
// once and done again after the run, so the run reads the options as they stood at its
// start, live from the controls.
void MainWindow::keepOptionsDuringRuns()
{
    for (CheckBox *box : {m_filesCheck, m_foldersCheck, m_autoCloseCheck})
        connect(box, &QCheckBox::stateChanged, this, [this, box] { keepDuringRun(box); });
    for (OptionButton *button : {m_lowerCaseOption, m_upperCaseOption})
        connect(button, &QAbstractButton::toggled, this, [this, button] { keepDuringRun(button); });
}

void MainWindow::keepDuringRun(CheckBox *box)
{
    if (!m_hold)
        return;
    const qint16 wanted = box->value();
    const qint16 seen = qint16(m_optionsAtRunStart.value(box));
    if (wanted == seen)
        return;
    {
        const QSignalBlocker blocker(box);
        box->setValue(seen);
    }
    m_hold->defer(this, [box, wanted] { box->setValue(wanted); });
}

// Each button of the group is put back on its own; the group's rule (one selection clears
// the other) is replayed by replaying both buttons' changes in order.
void MainWindow::keepDuringRun(OptionButton *button)
{
    if (!m_hold)
        return;
    const bool wanted = button->value();
    const bool seen = m_optionsAtRunStart.value(button) != 0;
    if (wanted == seen)
        return;
    {
        const QSignalBlocker blocker(button);
        button->setChecked(seen);
    }
    m_hold->defer(this, [button, wanted] { button->setChecked(wanted); });
}

// Loading happens as the window is about to appear, once: the options are restored before it
// is seen, and an error in them ends the program before it is shown.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    guarded(m_messages, [this] { restoreOptions(); });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_hold) {
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    event->accept();
    if (m_unloading)
        return;
    m_unloading = true;
    guarded(m_messages, [this] { saveAndRelease(); });
}

void MainWindow::restoreOptions()
{
    options::restoreOptions(*this, m_settings);
}

void MainWindow::openHighlightedFolder()
{
    m_folderList->setPath(m_folderList->entry(m_folderList->highlightedIndex()));
    m_fileList->setPath(m_folderList->path());
    describeLists();
}

// The run itself knows nothing of progress or of held input: the window counts what the run
// asks of it (the enumeration's names through ProgressFileSystem, the folder list's entries
// in folderListEntry) and keeps everything the user does for after the run. When the run closes the
// window (Auto Close), what was held is dropped with it.
void MainWindow::setCase()
{
    bool closeNow = false;
    {
        InputHold hold({this, aboutWindow});
        RunProgress progress(*m_progressBar, hold, m_clock, plannedFiles(), plannedFolders());
        ProgressFileSystem files(m_files, progress);
        startRun(hold, progress);
        try {
            convert::runSetCase(files, *this);
            // What came in since the last look, while the progress indication still covers
            // what it covers.
            hold.takeWaitingInput();
        } catch (...) {
            endRun();
            throw;
        }
        endRun();
        progress.finish();
        closeNow = m_closeAfterRun;
        if (!closeNow)
            hold.release();
    }
    if (closeNow)
        close();
}

void MainWindow::startRun(InputHold &hold, RunProgress &progress)
{
    m_hold = &hold;
    m_progress = &progress;
    m_optionsAtRunStart = {{m_filesCheck, m_filesCheck->value()},
                           {m_foldersCheck, m_foldersCheck->value()},
                           {m_autoCloseCheck, m_autoCloseCheck->value()},
                           {m_lowerCaseOption, m_lowerCaseOption->value()},
                           {m_upperCaseOption, m_upperCaseOption->value()}};
}

void MainWindow::endRun()
{
    m_hold = nullptr;
    m_progress = nullptr;
    m_optionsAtRunStart.clear();
}

// What the lists show at the start; the run corrects both counts as it learns them.
qint64 MainWindow::plannedFiles() const
{
    return m_filesCheck->value() == 1 ? m_fileList->model()->rowCount() : 0;
}

qint64 MainWindow::plannedFolders() const
{
    if (m_foldersCheck->value() != 1)
        return 0;
    try {
        return m_folderList->subfolderCount();
    } catch (const runtime::RuntimeError &) {
        // Too many subfolders to count in 16 bits: the run meets the same error at its loop
        // start and reports it; the count here only sizes the progress indication.
        return 0;
    }
}

void MainWindow::exitProgram()
{
    close();
}

// The About window has no owner, so it is not kept in front of this one.
void MainWindow::showAbout()
{
    if (!aboutWindow)
        aboutWindow = new AboutWindow(m_messages);
    aboutWindow->showAndActivate();
}

// The closing sequence. A failed save goes to the error report, which ends the program, so
// nothing after it runs.
void MainWindow::saveAndRelease()
{
    options::saveOptions(*this, m_settings);
    if (mainWindow == this)
        mainWindow = nullptr;
    deleteLater();
    if (aboutWindow) {
        AboutWindow *about = aboutWindow;
        about->close();
        aboutWindow = nullptr;
        about->deleteLater();
    }
}

qint16 MainWindow::filesCheckState()
{
    return m_filesCheck->value();
}

qint16 MainWindow::foldersCheckState()
{
    return m_foldersCheck->value();
}

qint16 MainWindow::autoCloseCheckState()
{
    return m_autoCloseCheck->value();
}

bool MainWindow::lowerCaseSelected()
{
    return m_lowerCaseOption->value();
}

bool MainWindow::upperCaseSelected()
{
    return m_upperCaseOption->value();
}

QString MainWindow::folderListPath()
{
    return m_folderList->path();
}

qint16 MainWindow::folderListCount()
{
    const qint16 count = m_folderList->subfolderCount();
    if (m_progress)
        m_progress->foldersCounted(count);
    return count;
}

QString MainWindow::folderListEntry(qint16 index)
{
    QString entry = m_folderList->entry(index);
    if (m_progress)
        m_progress->folderReached(index);
    return entry;
}

// A click on a list entry made during the run is tied to the entry before the list changes.
void MainWindow::refreshFolderList()
{
    if (m_hold)
        m_hold->takeWaitingInput();
    m_folderList->refresh();
}

void MainWindow::refreshFileList()
{
    if (m_hold)
        m_hold->takeWaitingInput();
    m_fileList->refresh();
}

// Auto Close: the window closes as soon as the run has ended.
void MainWindow::closeMainWindow()
{
    if (m_hold)
        m_closeAfterRun = true;
    else
        close();
}

void MainWindow::showMessage(const QString &prompt, int buttons, const QString &title)
{
    if (m_hold)
        m_hold->takeWaitingInput();
    m_messages.showMessage(prompt, buttons, title);
}

CheckBox *MainWindow::checkBox(options::CheckOption option) const
{
    switch (option) {
    case options::CheckOption::Files:
        return m_filesCheck;
    case options::CheckOption::Folders:
        return m_foldersCheck;
    case options::CheckOption::AutoClose:
        return m_autoCloseCheck;
    }
    Q_UNREACHABLE();
}

OptionButton *MainWindow::optionButton(options::ChoiceOption option) const
{
    return option == options::ChoiceOption::Lower ? m_lowerCaseOption : m_upperCaseOption;
}

qint16 MainWindow::checkValue(options::CheckOption option) const
{
    return checkBox(option)->value();
}

void MainWindow::setCheckValue(options::CheckOption option, qint16 value)
{
    checkBox(option)->setValue(value);
}

bool MainWindow::choiceValue(options::ChoiceOption option) const
{
    return optionButton(option)->value();
}

void MainWindow::setChoiceValue(options::ChoiceOption option, bool value)
{
    optionButton(option)->setValue(value);
}

void startProgram(runtime::FileSystem &files, runtime::SettingsStore &settings,
                  runtime::MessageService &messages)
{
    guarded(messages, [&] {
        mainWindow = new MainWindow(files, settings, messages);
        mainWindow->show();
    });
}

} // namespace ui
