// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"
#include "ui/run/inputhold.h"
#include "ui/run/runprogress.h"

#include <QHash>
#include <QObject>

#include <functional>

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace runtime {
class FileSystem;
class MessageService;
} // namespace runtime

namespace controls {
class CheckBox;
class FileListView;
class FolderListView;
class OptionButton;
} // namespace controls

namespace ui {

class OptionWidgets;

// What exists only while one Set Case run is under way, and the run's view of the window:
// the hold on the user's input, the progress shown, the options as they stood at the start,
// and whether the window closes once the run has ended (Auto Close, or a close asked for
// meanwhile). The run reads every value live from the widgets at the moment it needs it.
class RunSession : public QObject, public convert::SetCaseControls
{
    Q_OBJECT

public:
    // What of the main window a run reads, shows and holds.
    struct Window
    {
        QWidget *mainWindow;
        // Every top-level window whose input is held during the run; null entries are passed
        // over.
        QList<QWidget *> heldWindows;
        OptionWidgets &options;
        controls::FolderListView &folderList;
        controls::FileListView &fileList;
        QProgressBar &progressBar;
        runtime::MessageService &messages;
        RunProgress::Clock clock;
    };

    // Starts holding input and sizes the progress indication from what the lists show.
    explicit RunSession(const Window &window);
    ~RunSession() override;
    RunSession(const RunSession &) = delete;
    RunSession &operator=(const RunSession &) = delete;

    // Runs Set Case over files. True when the main window is to close now; otherwise what was
    // held is handed back to the event loop. What the run throws leaves it, and the held input
    // is dropped.
    bool run(runtime::FileSystem &files);

    // A handler asked for during the run, made after it in its turn; dropped if the main
    // window has closed by then.
    void defer(std::function<void()> call);
    // A close of the main window asked for during the run, made once the run has ended.
    void closeAfterRun() { m_closeAfterRun = true; }

    // convert::SetCaseControls
    qint16 filesCheckState() override;
    qint16 foldersCheckState() override;
    qint16 autoCloseCheckState() override;
    bool lowerCaseSelected() override;
    bool upperCaseSelected() override;
    QString folderListPath() override;
    runtime::ListedFolder listedFolder() override;
    qint16 folderListCount() override;
    QString folderListEntry(qint16 index) override;
    void refreshFolderList() override;
    void refreshFileList() override;
    void closeMainWindow() override;
    void showMessage(const QString &prompt, int buttons, const QString &title) override;

private:
    qint64 plannedFiles() const;
    qint64 plannedFolders() const;
    void keepOptionsDuringRun();
    void keepDuringRun(controls::CheckBox *box);
    void keepDuringRun(controls::OptionButton *button);

    Window m_window;
    InputHold m_hold;
    RunProgress m_progress;
    QHash<QAbstractButton *, int> m_optionsAtStart;
    bool m_closeAfterRun = false;
};

} // namespace ui
