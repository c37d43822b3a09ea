#pragma once

#include "convert/setcasecontrols.h"
#include "options/optioncontrols.h"
#include "ui/runprogress.h"

#include <QHash>
#include <QMainWindow>

class QAbstractButton;
class QAction;
class QProgressBar;
class QPushButton;

namespace runtime {
class FileSystem;
class MessageService;
class SettingsStore;
} // namespace runtime

namespace controls {
class CheckBox;
class FolderListView;
class FileListView;
class OptionButton;
} // namespace controls

namespace ui {

class InputHold;

// The main window. It is the Set Case run's view of the controls and the option store's
// view of the options, both answered from the live widgets. The file system, the settings
// store and the message boxes are handed in, so that tests can hand in their own.
class MainWindow : public QMainWindow,
                   public convert::SetCaseControls,
                   public options::OptionControls
{
    Q_OBJECT

public:
    // Builds the window with its design values, both lists on the process's working
    // directory. Throws runtime::RuntimeError when that directory cannot be read.
    MainWindow(runtime::FileSystem &files, runtime::SettingsStore &settings,
               runtime::MessageService &messages);
    ~MainWindow() override;

    // The clock by which a run decides when to show its progress; tests drive their own.
    void setProgressClock(RunProgress::Clock clock) { m_clock = std::move(clock); }

    // convert::SetCaseControls
    qint16 filesCheckState() override;
    qint16 foldersCheckState() override;
    qint16 autoCloseCheckState() override;
    bool lowerCaseSelected() override;
    bool upperCaseSelected() override;
    QString folderListPath() override;
    qint16 folderListCount() override;
    QString folderListEntry(qint16 index) override;
    void refreshFolderList() override;
    void refreshFileList() override;
    void closeMainWindow() override;
    void showMessage(const QString &prompt, int buttons, const QString &title) override;

    // options::OptionControls
    qint16 checkValue(options::CheckOption option) const override;
    void setCheckValue(options::CheckOption option, qint16 value) override;
    bool choiceValue(options::ChoiceOption option) const override;
    void setChoiceValue(options::ChoiceOption option, bool value) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void nameForAssistiveTools();
    void describeLists();
    void setTabOrderAndFocus();
    void connectHandlers();
    void keepOptionsDuringRuns();
    void handle(void (MainWindow::*body)());

    // A Set Case run's view of the window: what it holds back, how far it has got.
    void startRun(InputHold &hold, RunProgress &progress);
    void endRun();
    qint64 plannedFiles() const;
    qint64 plannedFolders() const;
    void keepDuringRun(controls::CheckBox *box);
    void keepDuringRun(controls::OptionButton *button);

    // The event handlers.
    void restoreOptions();
    void openHighlightedFolder();
    void setCase();
    void exitProgram();
    void showAbout();
    void saveAndRelease();

    controls::CheckBox *checkBox(options::CheckOption option) const;
    controls::OptionButton *optionButton(options::ChoiceOption option) const;

    runtime::FileSystem &m_files;
    runtime::SettingsStore &m_settings;
    runtime::MessageService &m_messages;

    // The controls carry their names as object names, so tests and accessibility find them.
    controls::FolderListView *m_folderList = nullptr;
    controls::FileListView *m_fileList = nullptr;
    controls::CheckBox *m_filesCheck = nullptr;
    controls::CheckBox *m_foldersCheck = nullptr;
    controls::CheckBox *m_autoCloseCheck = nullptr;
    controls::OptionButton *m_lowerCaseOption = nullptr;
    controls::OptionButton *m_upperCaseOption = nullptr;
    QPushButton *m_setCaseButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QAction *m_aboutAction = nullptr;
    // Shown over the lower controls while a long run is under way.
    QProgressBar *m_progressBar = nullptr;

    bool m_loaded = false;
    bool m_unloading = false;
    RunProgress::Clock m_clock = RunProgress::steadyClock();
    // Set for as long as a run is under way.
    InputHold *m_hold = nullptr;
    RunProgress *m_progress = nullptr;
    QHash<QAbstractButton *, int> m_optionsAtRunStart;
    // Auto Close, or a close that reached the window during a run, waits for the run's end.
    bool m_closeAfterRun = false;
};

// The program-wide reference to the main window; released by its closing sequence.
extern MainWindow *mainWindow;

// The start of the program: creates the main window and shows it, which loads it. A runtime
// error on the way goes to the error report.
void startProgram(runtime::FileSystem &files, runtime::SettingsStore &settings,
                  runtime::MessageService &messages);

} // namespace ui
