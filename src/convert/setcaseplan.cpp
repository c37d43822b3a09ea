// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/setcaseplan.h"

#include "convert/setcasecontrols.h"
#include "convert/setcaserun.h"
#include "convert/setcasesteps.h"
#include "runtime/folderentries.h"
#include "runtime/planningfilesystem.h"
#include "runtime/runtimeerror.h"

#include <optional>
#include <utility>

namespace convert {

namespace {

QString ownName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The window as a plan sees it: every value read from the window's own controls, as the run
// reads them; what the run would show or do to the window is kept instead, or only checked.
class PlanControls : public SetCaseControls
{
public:
    explicit PlanControls(SetCaseControls &controls) : m_controls(controls) {}

    struct Message
    {
        QString prompt;
        QString title;
    };
    // The box the last failed step would have shown; taken by the row it is about.
    std::optional<Message> takeMessage() { return std::exchange(m_message, std::nullopt); }
    bool closesMainWindow() const { return m_closes; }

    qint16 filesCheckState() override { return m_controls.filesCheckState(); }
    qint16 foldersCheckState() override { return m_controls.foldersCheckState(); }
    qint16 autoCloseCheckState() override { return m_controls.autoCloseCheckState(); }
    bool lowerCaseSelected() override { return m_controls.lowerCaseSelected(); }
    bool upperCaseSelected() override { return m_controls.upperCaseSelected(); }
    QString folderListPath() override { return m_controls.folderListPath(); }
    runtime::ListedFolder listedFolder() override { return m_controls.listedFolder(); }
    qint16 folderListCount() override { return m_controls.folderListCount(); }
    QString folderListEntry(qint16 index) override { return m_controls.folderListEntry(index); }
    // A refresh re-reads the list's folder (the file list's is the folder list's open folder):
    // only whether that fails concerns the run, and a read of the folder tells it without
    // touching either list.
    void refreshFolderList() override
    {
        (void)runtime::listFolder(m_controls.folderListPath(), runtime::EntryKind::Folder);
    }
    void refreshFileList() override
    {
        (void)runtime::listFolder(m_controls.folderListPath(), runtime::EntryKind::PlainFile);
    }
    void closeMainWindow() override { m_closes = true; }
    void showMessage(const QString &prompt, int, const QString &title) override
    {
        m_message = Message{prompt, title};
    }

private:
    SetCaseControls &m_controls;
    std::optional<Message> m_message;
    bool m_closes = false;
};

// Turns the steps the run makes into rows: an item's row opens at the step that first handles
// it, and the step that decides its fate closes it.
class PlanRecorder : public StepObserver
{
public:
    PlanRecorder(runtime::PlanningFileSystem &files, PlanControls &controls)
        : m_files(files), m_controls(controls)
    {
    }

    std::vector<PlanRow> takeRows() { return std::move(m_rows); }

    void stepMade(const SetCaseRunState &run, Step step, Step next,
                  const runtime::RuntimeError *failure) override
    {
        switch (step) {
        case Step::FirstName:
        case Step::NextName:
            if (failure == nullptr && !run.currentName.isEmpty())
                openRow(PlanRow::Kind::File, run.currentName);
            break;
        case Step::WorkingFolderTest:
            openFolderRow(run);
            if (failure == nullptr && next == Step::FolderLoopStep)
                keep(QStringLiteral("the working folder"));
            break;
        case Step::OwnExecutableTest:
            if (failure == nullptr && next == Step::NextName)
                keep(QStringLiteral("the program's own file"));
            break;
        case Step::FileUpperTest:
        case Step::FolderUpperTest:
            if (failure == nullptr && next != Step::FileUpperRename &&
                next != Step::FolderUpperRename)
                setOutcome(PlanRow::Outcome::Unchanged,
                           QStringLiteral("neither Lower Case nor Upper Case is chosen"));
            break;
        case Step::FileLowerRename:
        case Step::FileUpperRename:
        case Step::FolderLowerRename:
        case Step::FolderUpperRename:
            if (failure == nullptr)
                renamed();
            break;
        default:
            break;
        }
        if (failure != nullptr)
            failed(step, *failure);
    }

private:
    bool isItemStep(Step step) const
    {
        return step >= Step::OwnExecutableTest && step <= Step::FileUpperRename
                   ? m_open && m_rows.back().kind == PlanRow::Kind::File
               : step >= Step::WorkingFolderTest && step <= Step::FolderUpperRename
                   ? m_open && m_rows.back().kind == PlanRow::Kind::Folder
                   : false;
    }

    void openRow(PlanRow::Kind kind, const QString &path)
    {
        PlanRow row;
        row.kind = kind;
        row.path = path;
        row.oldName = ownName(path);
        row.newName = row.oldName;
        m_rows.push_back(std::move(row));
        m_open = true;
    }

    // The entry as the run reads it; the plan's own read must not disturb the run.
    void openFolderRow(const SetCaseRunState &run)
    {
        try {
            openRow(PlanRow::Kind::Folder, m_controls.folderListEntry(run.folderIndex));
        } catch (const runtime::RuntimeError &) {
            openRow(PlanRow::Kind::Folder, QString());
        }
    }

    void setOutcome(PlanRow::Outcome outcome, const QString &reason)
    {
        if (!m_open)
            return;
        m_rows.back().outcome = outcome;
        m_rows.back().reason = reason;
    }

    void keep(const QString &reason) { setOutcome(PlanRow::Outcome::Kept, reason); }

    void renamed()
    {
        const std::optional<runtime::PlanningFileSystem::Rename> &rename = m_files.lastRename();
        if (!m_open || !rename)
            return;
        PlanRow &row = m_rows.back();
        row.newName = rename->nameAfter;
        using Leftover = runtime::PlanningFileSystem::Rename::Leftover;
        if (rename->leftover == Leftover::OfAnotherRun) {
            row.outcome = PlanRow::Outcome::Kept;
            row.reason = QStringLiteral("a temporary name of another Namesmith that is running");
        } else if (rename->leftover == Leftover::Restored) {
            row.outcome = PlanRow::Outcome::Rename;
            row.reason = QStringLiteral("the name a stopped run left, which first gets its old "
                                        "name back");
        } else if (rename->changesName) {
            row.outcome = PlanRow::Outcome::Rename;
            row.reason.clear();
        } else {
            row.outcome = PlanRow::Outcome::Unchanged;
            row.reason = QStringLiteral("already in that case");
        }
    }

    void failed(Step step, const runtime::RuntimeError &error)
    {
        if (!isItemStep(step)) {
            PlanRow row;
            row.kind = PlanRow::Kind::Step;
            row.oldName = folderListPathOrNothing();
            row.newName = row.oldName;
            m_rows.push_back(std::move(row));
            m_open = false;
        }
        PlanRow &row = m_rows.back();
        const bool rename = step == Step::FileLowerRename || step == Step::FileUpperRename ||
                            step == Step::FolderLowerRename || step == Step::FolderUpperRename;
        row.outcome = PlanRow::Outcome::Fails;
        row.newName = row.oldName;
        row.error = error.number();
        row.reason = error.description();
        if (rename && m_files.lastRename()) {
            row.clashingName = m_files.lastRename()->clashingName;
            row.newName = m_files.lastRename()->nameAfter;
        }
        if (const std::optional<PlanControls::Message> message = m_controls.takeMessage()) {
            row.messagePrompt = message->prompt;
            row.messageTitle = message->title;
        }
    }

    QString folderListPathOrNothing()
    {
        try {
            return m_controls.folderListPath();
        } catch (const runtime::RuntimeError &) {
            return QString();
        }
    }

    runtime::PlanningFileSystem &m_files;
    PlanControls &m_controls;
    std::vector<PlanRow> m_rows;
    // Whether the last row is an item's that steps of the run still handle.
    bool m_open = false;
};

} // namespace

SetCasePlan planSetCase(runtime::FileSystem &files, SetCaseControls &controls)
{
    runtime::PlanningFileSystem planned(files);
    PlanControls planControls(controls);
    PlanRecorder recorder(planned, planControls);
    runSetCase(planned, planControls, &recorder);
    return SetCasePlan{recorder.takeRows(), planControls.closesMainWindow()};
}

} // namespace convert
