// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/optionwidgets.h"
#include "ui/run/runprogress.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QProgressBar;
class QPushButton;

namespace runtime {
class FileSystem;
class MessageService;
class SettingsStore;
class UndoFiles;
} // namespace runtime

namespace controls {
class CheckBox;
class FolderListView;
class FileListView;
class OptionButton;
} // namespace controls

namespace ui {

class RunSession;
class UndoCommand;

// The main window: its widgets, its handlers and its closing sequence. A press of "Set Case"
// starts a RunSession, to which the window hands what reaches it during the run. The file
// system, the settings store and the message boxes are handed in, so that tests can hand in
// their own.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window with its design values, both lists on the process's working
    // directory. Throws runtime::RuntimeError when that directory cannot be read.
    // undo is the last run's journal and folder for Undo; without it Undo stays disabled.
    MainWindow(runtime::FileSystem &files, runtime::SettingsStore &settings,
               runtime::MessageService &messages, runtime::UndoFiles *undo = nullptr);
    ~MainWindow() override;

    // The clock by which a run decides when to show its progress; tests drive their own.
    void setProgressClock(RunProgress::Clock clock) { m_clock = std::move(clock); }
    // Answers Undo's question instead of the Yes/No box; tests hand in their own.
    void setUndoQuestion(std::function<bool(QWidget *, const QString &)> ask);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void nameForAssistiveTools();
    void describeLists();
    void setTabOrderAndFocus();
    void connectHandlers();
    void handle(void (MainWindow::*body)());

    // The event handlers.
    void restoreOptions();
    void openHighlightedFolder();
    void setCase();
    void exitProgram();
    void showAbout();
    void showPreview();
    void undoLastRun();
    void updateUndo();
    void saveAndRelease();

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
    QAction *m_previewAction = nullptr;
    QAction *m_undoAction = nullptr;
    std::unique_ptr<UndoCommand> m_undo;
    // Shown over the lower controls while a long run is under way.
    QProgressBar *m_progressBar = nullptr;
    std::unique_ptr<OptionWidgets> m_options;

    bool m_loaded = false;
    bool m_unloading = false;
    RunProgress::Clock m_clock = RunProgress::steadyClock();
    // Set for as long as a run is under way.
    RunSession *m_session = nullptr;
};

// The program-wide reference to the main window; released by its closing sequence.
extern MainWindow *mainWindow;

// The start of the program: creates the main window and shows it, which loads it. A runtime
// error on the way goes to the error report.
void startProgram(runtime::FileSystem &files, runtime::SettingsStore &settings,
                  runtime::MessageService &messages, runtime::UndoFiles *undo = nullptr);

} // namespace ui
