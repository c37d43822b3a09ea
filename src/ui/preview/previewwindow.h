// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcaseplan.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace runtime {
class FileSystem;
}

namespace controls {
class FolderListView;
}

namespace ui {

class OptionWidgets;
class PreviewModel;

// What a press of "Set Case" would do at this moment, item by item, before anything is done:
// the plan that convert::planSetCase makes with the run's own steps. Window-modal over the
// main window, so that the options and the open folder stay as planned while it is open. Its
// "Set Case" closes it and then makes the main window's own run, as that window's button does.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // setCase: the main window's handler of its "Set Case" button.
    PreviewWindow(QWidget *mainWindow, std::function<void()> setCase);
    ~PreviewWindow() override;

    // Shows the plan; what the counts and the heading say is the plan's, not what is shown.
    // settings: the options and the open folder as the plan read them.
    void setPlan(convert::SetCasePlan plan, const QString &settings);

    const PreviewModel &model() const { return *m_model; }

private:
    void startRun();
    void showCounts();

    std::function<void()> m_setCase;
    PreviewModel *m_model = nullptr;
    QLabel *m_settings = nullptr;
    QLabel *m_counts = nullptr;
    QCheckBox *m_changesOnly = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_setCaseButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

// The options and the open folder in words, as a plan reads them from the window.
QString describeSettings(const OptionWidgets &options, const QString &openFolder);

// Plans the run over the main window's files, options and folder list and opens a preview of
// it over the main window. Throws runtime::RuntimeError as the plan's reads do.
PreviewWindow *openPreview(QWidget *mainWindow, runtime::FileSystem &files,
                           const OptionWidgets &options, const controls::FolderListView &folderList,
                           std::function<void()> setCase);

} // namespace ui
