// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include "controls/checkbox.h"
#include "controls/filelistview.h"
#include "controls/focusmark.h"
#include "controls/folderlistview.h"
#include "controls/optionbutton.h"
#include "options/optionstore.h"
#include "runtime/messageservice.h"
#include "runtime/runtimeerror.h"
#include "ui/aboutwindow.h"
#include "ui/clientarea.h"
#include "ui/defaulterrorreport.h"
#include "ui/pixelperfecticonengine.h"
#include "ui/preview/previewwindow.h"
#include "ui/run/runsession.h"
#include "ui/twips.h"
#include "ui/undo/undocommand.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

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
                       runtime::MessageService &messages, runtime::UndoFiles *undo)
    : m_files(files), m_settings(settings), m_messages(messages),
      m_undo(std::make_unique<UndoCommand>(undo, messages))
{
    // The four leading spaces are the title as the program has always had it; keep them.
    setWindowTitle(QStringLiteral("    Namesmith"));
    // The icon is this window's alone: set on the application, it would reach the About
    // window too, which has none of its own.
    setWindowIcon(smilingFace());
    buildControls();
    nameForAssistiveTools();
    describeLists();
    setTabOrderAndFocus();
    // A single Space presses "Set Case": the user sees where the focus is before any key.
    controls::showFocusFromStart(*this);
    connectHandlers();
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
    m_previewAction = menuBar()->addAction(QStringLiteral("Preview"));
    m_previewAction->setObjectName(QStringLiteral("previewAction"));
    m_undoAction = menuBar()->addAction(QStringLiteral("Undo"));
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setEnabled(false);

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

    m_options = std::make_unique<OptionWidgets>(m_filesCheck, m_foldersCheck, m_autoCloseCheck,
                                                m_lowerCaseOption, m_upperCaseOption);
    using options::CheckOption;
    using options::ChoiceOption;
    for (CheckOption option : {CheckOption::Files, CheckOption::Folders, CheckOption::AutoClose})
        m_options->setCheckValue(option, options::designCheckValue(option));
    for (ChoiceOption option : {ChoiceOption::Lower, ChoiceOption::Upper})
        m_options->setChoiceValue(option, options::designChoiceValue(option));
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
    connect(m_previewAction, &QAction::triggered, this, handler(&MainWindow::showPreview));
    connect(m_undoAction, &QAction::triggered, this, handler(&MainWindow::undoLastRun));
}

void MainWindow::setUndoQuestion(std::function<bool(QWidget *, const QString &)> ask)
{
    m_undo->setAsk(std::move(ask));
}

// Input made during a run is held back by the run's session; a handler reached some other
// way (a queued click(), an animated click that a shortcut or an assistive tool started)
// runs after the run, in its turn.
void MainWindow::handle(void (MainWindow::*body)())
{
    if (m_session) {
        m_session->defer([this, body] { handle(body); });
        return;
    }
    guarded(m_messages, [this, body] { (this->*body)(); });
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
    updateUndo();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_session) {
        m_session->closeAfterRun();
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
    options::restoreOptions(*m_options, m_settings);
}

void MainWindow::openHighlightedFolder()
{
    m_folderList->setPath(m_folderList->entry(m_folderList->highlightedIndex()));
    m_fileList->setPath(m_folderList->path());
    describeLists();
}

// The window closes only once the session has gone, so that the close is not held as input.
void MainWindow::setCase()
{
    bool closeNow = false;
    {
        RunSession session({this,
                            {this, aboutWindow},
                            *m_options,
                            *m_folderList,
                            *m_fileList,
                            *m_progressBar,
                            m_messages,
                            m_clock});
        m_session = &session;
        const auto sessionEnded = qScopeGuard([this] { m_session = nullptr; });
        closeNow = session.run(m_files);
    }
    if (closeNow) {
        close();
        return;
    }
    updateUndo();
}

// The last run's folder, whichever folder the lists show; both re-read the disk afterwards.
void MainWindow::undoLastRun()
{
    if (const std::optional<QString> folder = m_undo->run(this)) {
        try {
            m_folderList->refresh();
            m_fileList->refresh();
        } catch (const runtime::RuntimeError &) {
            // The lists showed a subfolder whose name the undo put back, so its path leads
            // nowhere now: they show the undo's folder instead.
            m_folderList->setPath(*folder);
            m_fileList->setPath(m_folderList->path());
        }
        describeLists();
    }
    updateUndo();
}

// Enabled only while there is a last run to undo (or one to say why it cannot be undone).
void MainWindow::updateUndo()
{
    m_undoAction->setEnabled(m_undo->available());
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

// The preview's "Set Case" is this window's own handler of its button, reached the same way.
void MainWindow::showPreview()
{
    openPreview(this, m_files, *m_options, *m_folderList, [this] { handle(&MainWindow::setCase); });
}

// The closing sequence. A failed save goes to the error report, which ends the program, so
// nothing after it runs.
void MainWindow::saveAndRelease()
{
    options::saveOptions(*m_options, m_settings);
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

void startProgram(runtime::FileSystem &files, runtime::SettingsStore &settings,
                  runtime::MessageService &messages, runtime::UndoFiles *undo)
{
    guarded(messages, [&] {
        mainWindow = new MainWindow(files, settings, messages, undo);
        mainWindow->show();
    });
}

} // namespace ui
