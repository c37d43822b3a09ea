// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/undo/undocommand.h"

#include "convert/undorun.h"
#include "runtime/messageservice.h"
#include "runtime/runtimeerror.h"
#include "runtime/undofiles.h"

#include <QMessageBox>

#include <optional>

namespace ui {

namespace {

// Undoes the last run after one question and reports failures in message boxes. run() makes a
// plan, asks, then carries the plan out, with BoxPerItem showing a box for each item reported as
// left. available() makes a plan too, but only to tell whether there is something to offer; run()
// plans afresh and does not rely on it.
void showError(runtime::MessageService &messages, const runtime::RuntimeError &error)
{
    messages.showMessage(error.description(), 0,
                         QStringLiteral("Error ") + QString::number(error.number()));
}

class BoxPerItem : public convert::UndoReporter
{
public:
    explicit BoxPerItem(runtime::MessageService &messages) : m_messages(messages) {}

    void itemLeft(const runtime::JournalRename & /*rename*/,
                  const runtime::RuntimeError &reason) override
    {
        // The reason's text names the item.
        showError(m_messages, reason);
    }

private:
    runtime::MessageService &m_messages;
};

} // namespace

UndoCommand::UndoCommand(runtime::UndoFiles *files, runtime::MessageService &messages)
    : m_files(files), m_messages(messages)
{
}

bool UndoCommand::available() const
{
    if (m_files == nullptr)
        return false;
    try {
        const std::optional<convert::UndoPlan> plan = convert::planUndo(*m_files);
        return plan && !plan->isEmpty();
    } catch (const runtime::RuntimeError &) {
        // Undo says why when chosen.
        return true;
    }
}

std::optional<QString> UndoCommand::run(QWidget *window)
{
    if (m_files == nullptr)
        return std::nullopt;
    std::optional<convert::UndoPlan> plan;
    try {
        plan = convert::planUndo(*m_files);
    } catch (const runtime::RuntimeError &failure) {
        showError(m_messages, failure);
        return std::nullopt;
    }
    // The order of the tests matters: the plan is dereferenced for the question only once it is
    // known to exist, and nobody is asked about an empty one.
    if (!plan || plan->isEmpty() || !m_ask(window, convert::undoQuestion(*plan)))
        return std::nullopt;
    BoxPerItem reporter(m_messages);
    try {
        convert::runUndo(*m_files, *plan, reporter);
    } catch (const runtime::RuntimeError &failure) {
        // No return here: some names may already have been put back before the failure, so the
        // caller still gets the folder.
        showError(m_messages, failure);
    }
    return plan->folderPath;
}

bool UndoCommand::askInBox(QWidget *window, const QString &question)
{
    // No is the default button, so pressing Enter at once leaves the names alone.
    return QMessageBox::question(window, QStringLiteral("Undo"), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

} // namespace ui
