// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/runsession.h"

#include "controls/checkbox.h"
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "controls/optionbutton.h"
#include "convert/setcaserun.h"
#include "runtime/messageservice.h"
#include "runtime/runtimeerror.h"
#include "ui/optionwidgets.h"
#include "ui/run/progresscontrols.h"
#include "ui/run/progressfilesystem.h"

#include <QSignalBlocker>

namespace ui {

RunSession::RunSession(const Window &window)
    : m_window(window), m_hold(window.heldWindows),
      m_progress(window.progressBar, m_hold, window.clock, plannedFiles(), plannedFolders())
{
    for (controls::CheckBox *box : m_window.options.checkBoxes())
        m_optionsAtStart.insert(box, box->value());
    for (controls::OptionButton *button : m_window.options.optionButtons())
        m_optionsAtStart.insert(button, button->value());
    keepOptionsDuringRun();
}

RunSession::~RunSession() = default;

// The run itself knows nothing of progress or of held input: what it asks for is counted on
// the way (the enumeration's names by ProgressFileSystem, the folder list's entries by
// ProgressControls), and everything the user does meanwhile is kept for after the run. When
// the window is to close, what was held is dropped with it.
bool RunSession::run(runtime::FileSystem &files)
{
    ProgressFileSystem countedFiles(files, m_progress);
    ProgressControls countedControls(*this, m_progress);
    convert::runSetCase(countedFiles, countedControls);
    // What came in since the last look, while the progress indication still covers what it
    // covers.
    m_hold.processEventsHoldingInput();
    m_progress.finish();
    if (!m_closeAfterRun)
        m_hold.release();
    return m_closeAfterRun;
}

void RunSession::defer(std::function<void()> call)
{
    m_hold.defer(m_window.mainWindow, std::move(call));
}

// What the lists show at the start; the run corrects both counts as it learns them.
qint64 RunSession::plannedFiles() const
{
    return m_window.options.checkValue(options::CheckOption::Files) == 1
               ? m_window.fileList.model()->rowCount()
               : 0;
}

qint64 RunSession::plannedFolders() const
{
    if (m_window.options.checkValue(options::CheckOption::Folders) != 1)
        return 0;
    try {
        return m_window.folderList.subfolderCount();
    } catch (const runtime::RuntimeError &) {
        // Too many subfolders to count in 16 bits: the run meets the same error at its loop
        // start and reports it; the count here only sizes the progress indication.
        return 0;
    }
}

// The options cannot change while a run is under way: input is held back. What is left, a
// queued call or an assistive tool's action on a check box or option button, is undone at
// once and done again after the run, so the run reads the options as they stood at its
// start, live from the controls.
void RunSession::keepOptionsDuringRun()
{
    for (controls::CheckBox *box : m_window.options.checkBoxes())
        connect(box, &QCheckBox::stateChanged, this, [this, box] { keepDuringRun(box); });
    for (controls::OptionButton *button : m_window.options.optionButtons())
        connect(button, &QAbstractButton::toggled, this, [this, button] { keepDuringRun(button); });
}

void RunSession::keepDuringRun(controls::CheckBox *box)
{
    const qint16 wanted = box->value();
    const qint16 seen = qint16(m_optionsAtStart.value(box));
    if (wanted == seen)
        return;
    {
        const QSignalBlocker blocker(box);
        box->setValue(seen);
    }
    defer([box, wanted] { box->setValue(wanted); });
}

// Each button of the group is put back on its own; the group's rule (one selection clears
// the other) is replayed by replaying both buttons' changes in order.
void RunSession::keepDuringRun(controls::OptionButton *button)
{
    const bool wanted = button->value();
    const bool seen = m_optionsAtStart.value(button) != 0;
    if (wanted == seen)
        return;
    {
        const QSignalBlocker blocker(button);
        button->setChecked(seen);
    }
    defer([button, wanted] { button->setChecked(wanted); });
}

qint16 RunSession::filesCheckState()
{
    return m_window.options.checkValue(options::CheckOption::Files);
}

qint16 RunSession::foldersCheckState()
{
    return m_window.options.checkValue(options::CheckOption::Folders);
}

qint16 RunSession::autoCloseCheckState()
{
    return m_window.options.checkValue(options::CheckOption::AutoClose);
}

bool RunSession::lowerCaseSelected()
{
    return m_window.options.choiceValue(options::ChoiceOption::Lower);
}

bool RunSession::upperCaseSelected()
{
    return m_window.options.choiceValue(options::ChoiceOption::Upper);
}

QString RunSession::folderListPath()
{
    return m_window.folderList.path();
}

runtime::ListedFolder RunSession::listedFolder()
{
    return m_window.folderList.listedFolder();
}

qint16 RunSession::folderListCount()
{
    return m_window.folderList.subfolderCount();
}

QString RunSession::folderListEntry(qint16 index)
{
    return m_window.folderList.entry(index);
}

// A click on a list entry made during the run is tied to the entry before the list changes.
void RunSession::refreshFolderList()
{
    m_hold.processEventsHoldingInput();
    m_window.folderList.refresh();
}

void RunSession::refreshFileList()
{
    m_hold.processEventsHoldingInput();
    m_window.fileList.refresh();
}

// Auto Close: the window closes as soon as the run has ended.
void RunSession::closeMainWindow()
{
    m_closeAfterRun = true;
}

void RunSession::showMessage(const QString &prompt, int buttons, const QString &title)
{
    m_hold.processEventsHoldingInput();
    m_window.messages.showMessage(prompt, buttons, title);
}

} // namespace ui
