#include "frmmain.h"

#include "checkbox.h"
#include "defaulterrorreport.h"
#include "dirlistbox.h"
#include "filelistbox.h"
#include "frmabout.h"
#include "messageservice.h"
#include "optionbutton.h"
#include "optionstore.h"
#include "setcaserun.h"
#include "twips.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace ui {

FrmMain *frmMain = nullptr;

using runtime::controls::CheckBox;
using runtime::controls::DirListBox;
using runtime::controls::FileListBox;
using runtime::controls::OptionButton;

namespace {

template <typename Control>
Control *place(Control *control, const char *name, const QRect &geometry)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

QPushButton *makeButton(QWidget *parent, const QString &caption, const char *name,
                        const QRect &geometry)
{
    auto *button = place(new QPushButton(caption, parent), name, geometry);
    // Neither button is the window's default or cancel button: Enter and Escape mean nothing
    // to the window as a whole.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QIcon smilingFace()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/namesmith-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/namesmith-32.png"), QSize(32, 32));
    return icon;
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
    setTabOrderAndFocus();
    connectHandlers();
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

    auto *client = new QWidget(this);
    client->setFixedSize(twipsSize(4275, 3150));
    setCentralWidget(client);
    // The window keeps the size of its client area plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Dir1 = place(new DirListBox(client), "Dir1", twipsRect(240, 120, 1815, 1665));
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    Dir1->setAccessibleDescription(
        QStringLiteral("The open folder, the folders above it and its subfolders. Enter or a "
                       "click opens the highlighted folder."));
    File1 = place(new FileListBox(client), "File1", twipsRect(2280, 120, 1815, 1650));
    File1->setAccessibleName(QStringLiteral("Files"));
    File1->setAccessibleDescription(QStringLiteral("The files of the open folder."));
    chkFiles = place(new CheckBox(QStringLiteral("Files"), client), "chkFiles",
                     twipsRect(240, 1920, 735, 255));
    chkFolders = place(new CheckBox(QStringLiteral("Folders"), client), "chkFolders",
                       twipsRect(1080, 1920, 975, 255));
    chkResults = place(new CheckBox(QStringLiteral("Auto Close"), client), "chkResults",
                       twipsRect(2400, 1920, 1455, 255));
    optLower = place(new OptionButton(QStringLiteral("Lower Case"), client), "optLower",
                     twipsRect(240, 2400, 1575, 255));
    optUpper = place(new OptionButton(QStringLiteral("Upper Case"), client), "optUpper",
                     twipsRect(240, 2640, 1575, 255));
    Command1 =
        makeButton(client, QStringLiteral("Set Case"), "Command1", twipsRect(2160, 2520, 975, 375));
    cmdExit =
        makeButton(client, QStringLiteral("E&xit"), "cmdExit", twipsRect(3360, 2520, 735, 375));

    chkFiles->setValue(1);
    chkFolders->setValue(1);
    chkResults->setValue(0);
    optLower->setValue(true);
    optUpper->setValue(false);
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
    const auto handler = [this](void (FrmMain::*body)()) {
        return [this, body] { guarded(m_messages, [this, body] { (this->*body)(); }); };
    };
    connect(Dir1, &DirListBox::Click, this, handler(&FrmMain::Dir1_Click));
    connect(Command1, &QPushButton::clicked, this, handler(&FrmMain::Command1_Click));
    connect(cmdExit, &QPushButton::clicked, this, handler(&FrmMain::cmdExit_Click));
    connect(mnuAbout, &QAction::triggered, this, handler(&FrmMain::mnuAbout_Click));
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
    if (m_runUnderWay) {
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
}

void FrmMain::Command1_Click()
{
    m_runUnderWay = true;
    try {
        convert::runSetCase(m_files, *this);
    } catch (...) {
        m_runUnderWay = false;
        throw;
    }
    m_runUnderWay = false;
    if (m_closeAfterRun)
        close();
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
    return Dir1->ListCount();
}

QString FrmMain::dir1List(qint16 index)
{
    return Dir1->List(index);
}

void FrmMain::refreshDir1()
{
    Dir1->Refresh();
}

void FrmMain::refreshFile1()
{
    File1->Refresh();
}

// Auto Close: the window closes as soon as the run has ended.
void FrmMain::unloadMain()
{
    if (m_runUnderWay)
        m_closeAfterRun = true;
    else
        close();
}

void FrmMain::ShowMessage(const QString &prompt, int buttons, const QString &title)
{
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
