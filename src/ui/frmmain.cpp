#include "frmmain.h"

#include "checkbox.h"
#include "clientarea.h"
#include "defaulterrorreport.h"
#include "dirlistbox.h"
#include "filelistbox.h"
#include "frmabout.h"
#include "inputhold.h"
#include "messageservice.h"
#include "optionbutton.h"
#include "optionstore.h"
#include "pixelperfecticonengine.h"
#include "progressfilesystem.h"
#include "runtimeerror.h"
#include "setcaserun.h"
#include "twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace ui {

FrmMain *frmMain = nullptr;

using runtime::controls::CheckBox;
using runtime::controls::DirListBox;
using runtime::controls::FileListBox;
using runtime::controls::OptionButton;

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
    auto *bar = place(area, new QProgressBar(area), "prgProgress", twipsRect(240, 2400, 3855, 495),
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

FrmMain::FrmMain(runtime::FileSystem &files, runtime::SettingsStore &settings,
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

FrmMain::~FrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void FrmMain::buildControls()
{
    mnuAbout = menuBar()->addAction(QStringLiteral("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    // Sizable, never below the design size, at which every control stands where it was
    // designed to.
    auto *client = new ClientArea(twipsSize(4275, 3150), this);
    setCentralWidget(client);

    Dir1 = place(client, new DirListBox(client), "Dir1", twipsRect(240, 120, 1815, 1665), LeftList);
    File1 = place(client, new FileListBox(client), "File1", twipsRect(2280, 120, 1815, 1650),
                  RightList);
    chkFiles = place(client, new CheckBox(QStringLiteral("Files"), client), "chkFiles",
                     twipsRect(240, 1920, 735, 255), BottomLeft);
    chkFolders = place(client, new CheckBox(QStringLiteral("Folders"), client), "chkFolders",
                       twipsRect(1080, 1920, 975, 255), BottomLeft);
    chkResults = place(client, new CheckBox(QStringLiteral("Auto Close"), client), "chkResults",
                       twipsRect(2400, 1920, 1455, 255), BelowRightList);
    optLower = place(client, new OptionButton(QStringLiteral("Lower Case"), client), "optLower",
                     twipsRect(240, 2400, 1575, 255), BottomLeft);
    optUpper = place(client, new OptionButton(QStringLiteral("Upper Case"), client), "optUpper",
                     twipsRect(240, 2640, 1575, 255), BottomLeft);
    Command1 =
        makeButton(client, QStringLiteral("Set Case"), "Command1", twipsRect(2160, 2520, 975, 375));
    cmdExit =
        makeButton(client, QStringLiteral("E&xit"), "cmdExit", twipsRect(3360, 2520, 735, 375));
    prgProgress = makeProgressIndicator(client);

    chkFiles->setValue(1);
    chkFolders->setValue(1);
    chkResults->setValue(0);
    optLower->setValue(true);
    optUpper->setValue(false);
}

// What a screen reader says for each control. The check boxes, option buttons and command
// buttons are named by their captions (without the access key's ampersand); each list says
// what it lists, and its description names the folder.
void FrmMain::nameForAssistiveTools()
{
    menuBar()->setAccessibleName(QStringLiteral("Menu"));
    Dir1->setAccessibleName(QStringLiteral("Folder list"));
    File1->setAccessibleName(QStringLiteral("File list"));
    const std::pair<QWidget *, const char *> named[] = {
        {chkFiles, "Files"},      {chkFolders, "Folders"},  {chkResults, "Auto Close"},
        {optLower, "Lower Case"}, {optUpper, "Upper Case"}, {Command1, "Set Case"},
        {cmdExit, "Exit"},
    };
    for (const auto &[control, name] : named)
        control->setAccessibleName(QLatin1String(name));
    chkFiles->setAccessibleDescription(QStringLiteral("Set Case renames the open folder's files"));
    chkFolders->setAccessibleDescription(
        QStringLiteral("Set Case renames the open folder's subfolders"));
    chkResults->setAccessibleDescription(
        QStringLiteral("Namesmith closes when Set Case has finished"));
    optLower->setAccessibleDescription(QStringLiteral("New names in lower case"));
    optUpper->setAccessibleDescription(QStringLiteral("New names in upper case"));
    Command1->setAccessibleDescription(
        QStringLiteral("Renames the chosen items of the open folder to the chosen case"));
    cmdExit->setAccessibleDescription(QStringLiteral("Saves the options and closes Namesmith"));
}

void FrmMain::describeLists()
{
    Dir1->setAccessibleDescription(
        QStringLiteral("Open folder %1, the folders above it and its subfolders. Enter, Space or "
                       "a click opens the highlighted folder.")
            .arg(QDir::toNativeSeparators(Dir1->Path())));
    File1->setAccessibleDescription(
        QStringLiteral("Files in %1").arg(QDir::toNativeSeparators(File1->Path())));
}

void FrmMain::setTabOrderAndFocus()
{
    const QList<QWidget *> order = {Command1, Dir1,    chkFiles, chkFolders, chkResults,
                                    File1,    cmdExit, optLower, optUpper};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    Command1->setFocus();
}

void FrmMain::connectHandlers()
{
    const auto handler = [this](void (FrmMain::*body)()) { return [this, body] { handle(body); }; };
    connect(Dir1, &DirListBox::Click, this, handler(&FrmMain::Dir1_Click));
    connect(Command1, &QPushButton::clicked, this, handler(&FrmMain::Command1_Click));
    connect(cmdExit, &QPushButton::clicked, this, handler(&FrmMain::cmdExit_Click));
    connect(mnuAbout, &QAction::triggered, this, handler(&FrmMain::mnuAbout_Click));
}

// Input made during a run is held back by the run's InputHold; a handler reached some other
// way (a queued click(), an animated click that a shortcut or an assistive tool started)
// runs after the run, in its turn.
void FrmMain::handle(void (FrmMain::*body)())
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
void FrmMain::keepOptionsDuringRuns()
{
    for (CheckBox *box : {chkFiles, chkFolders, chkResults})
        connect(box, &QCheckBox::stateChanged, this, [this, box] { keepDuringRun(box); });
    for (OptionButton *button : {optLower, optUpper})
        connect(button, &QAbstractButton::toggled, this, [this, button] { keepDuringRun(button); });
}

void FrmMain::keepDuringRun(CheckBox *box)
{
    if (!m_hold)
        return;
    const qint16 wanted = box->Value();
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
void FrmMain::keepDuringRun(OptionButton *button)
{
    if (!m_hold)
        return;
    const bool wanted = button->Value();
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
void FrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    guarded(m_messages, [this] { Form_Load(); });
}

void FrmMain::closeEvent(QCloseEvent *event)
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
    guarded(m_messages, [this] { Form_Unload(); });
}

void FrmMain::Form_Load()
{
    options::RestoreOptions(*this, m_settings);
}

void FrmMain::Dir1_Click()
{
    Dir1->setPath(Dir1->List(Dir1->ListIndex()));
    File1->setPath(Dir1->Path());
    describeLists();
}

// The run itself knows nothing of progress or of held input: the window counts what the run
// asks of it (the enumeration's names through ProgressFileSystem, the folder list's entries
// in dir1List) and keeps everything the user does for after the run. When the run closes the
// window (Auto Close), what was held is dropped with it.
void FrmMain::Command1_Click()
{
    bool closeNow = false;
    {
        InputHold hold({this, frmAbout});
        RunProgress progress(*prgProgress, hold, m_clock, plannedFiles(), plannedFolders());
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

void FrmMain::startRun(InputHold &hold, RunProgress &progress)
{
    m_hold = &hold;
    m_progress = &progress;
    m_optionsAtRunStart = {{chkFiles, chkFiles->Value()},
                           {chkFolders, chkFolders->Value()},
                           {chkResults, chkResults->Value()},
                           {optLower, optLower->Value()},
                           {optUpper, optUpper->Value()}};
}

void FrmMain::endRun()
{
    m_hold = nullptr;
    m_progress = nullptr;
    m_optionsAtRunStart.clear();
}

// What the lists show at the start; the run corrects both counts as it learns them.
qint64 FrmMain::plannedFiles() const
{
    return chkFiles->Value() == 1 ? File1->model()->rowCount() : 0;
}

qint64 FrmMain::plannedFolders() const
{
    if (chkFolders->Value() != 1)
        return 0;
    try {
        return Dir1->ListCount();
    } catch (const runtime::RuntimeError &) {
        // Too many subfolders to count in 16 bits: the run meets the same error at its loop
        // start and reports it; the count here only sizes the progress indication.
        return 0;
    }
}

void FrmMain::cmdExit_Click()
{
    close();
}

// The About window has no owner, so it is not kept in front of this one.
void FrmMain::mnuAbout_Click()
{
    if (!frmAbout)
        frmAbout = new FrmAbout(m_messages);
    frmAbout->Show();
}

// The closing sequence. A failed save goes to the error report, which ends the program, so
// nothing after it runs.
void FrmMain::Form_Unload()
{
    options::SaveOptions(*this, m_settings);
    if (frmMain == this)
        frmMain = nullptr;
    deleteLater();
    if (frmAbout) {
        FrmAbout *about = frmAbout;
        about->close();
        frmAbout = nullptr;
        about->deleteLater();
    }
}

qint16 FrmMain::chkFilesValue()
{
    return chkFiles->Value();
}

qint16 FrmMain::chkFoldersValue()
{
    return chkFolders->Value();
}

qint16 FrmMain::chkResultsValue()
{
    return chkResults->Value();
}

bool FrmMain::optLowerValue()
{
    return optLower->Value();
}

bool FrmMain::optUpperValue()
{
    return optUpper->Value();
}

QString FrmMain::dir1Path()
{
    return Dir1->Path();
}

qint16 FrmMain::dir1ListCount()
{
    const qint16 count = Dir1->ListCount();
    if (m_progress)
        m_progress->foldersCounted(count);
    return count;
}

QString FrmMain::dir1List(qint16 index)
{
    QString entry = Dir1->List(index);
    if (m_progress)
        m_progress->folderReached(index);
    return entry;
}

// A click on a list entry made during the run is tied to the entry before the list changes.
void FrmMain::refreshDir1()
{
    if (m_hold)
        m_hold->takeWaitingInput();
    Dir1->Refresh();
}

void FrmMain::refreshFile1()
{
    if (m_hold)
        m_hold->takeWaitingInput();
    File1->Refresh();
}

// Auto Close: the window closes as soon as the run has ended.
void FrmMain::unloadMain()
{
    if (m_hold)
        m_closeAfterRun = true;
    else
        close();
}

void FrmMain::ShowMessage(const QString &prompt, int buttons, const QString &title)
{
    if (m_hold)
        m_hold->takeWaitingInput();
    m_messages.ShowMessage(prompt, buttons, title);
}

CheckBox *FrmMain::checkBox(options::CheckOption option) const
{
    switch (option) {
    case options::CheckOption::Files:
        return chkFiles;
    case options::CheckOption::Folders:
        return chkFolders;
    case options::CheckOption::Results:
        return chkResults;
    }
    Q_UNREACHABLE();
}

OptionButton *FrmMain::optionButton(options::ChoiceOption option) const
{
    return option == options::ChoiceOption::Lower ? optLower : optUpper;
}

qint16 FrmMain::checkValue(options::CheckOption option) const
{
    return checkBox(option)->Value();
}

void FrmMain::setCheckValue(options::CheckOption option, qint16 value)
{
    checkBox(option)->setValue(value);
}

bool FrmMain::choiceValue(options::ChoiceOption option) const
{
    return optionButton(option)->Value();
}

void FrmMain::setChoiceValue(options::ChoiceOption option, bool value)
{
    optionButton(option)->setValue(value);
}

void startProgram(runtime::FileSystem &files, runtime::SettingsStore &settings,
                  runtime::MessageService &messages)
{
    guarded(messages, [&] {
        frmMain = new FrmMain(files, settings, messages);
        frmMain->show();
    });
}

} // namespace ui
