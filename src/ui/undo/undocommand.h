// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace runtime {
class MessageService;
class UndoFiles;
} // namespace runtime

namespace ui {

// The main window's Undo of the last run: one question first, then the names put back, and a
// box for each item left as it is (titled "Error " and its number, like the run's, the prompt
// naming the item and the reason) or for an undo that cannot start.
class UndoCommand
{
public:
    // Asks the question in a box with Yes and No over the window; true for Yes.
    using Ask = std::function<bool(QWidget *window, const QString &question)>;

    // files may be null: then there is never anything to undo.
    UndoCommand(runtime::UndoFiles *files, runtime::MessageService &messages);

    void setAsk(Ask ask) { m_ask = std::move(ask); }

    // Whether there is a last run to undo, or one whose journal says it cannot be undone (so
    // that Undo can tell why).
    bool available() const;
    // The whole undo. Returns the folder it worked in where anything on disk may have changed.
    std::optional<QString> run(QWidget *window);

    // The Yes/No box of the window.
    static bool askInBox(QWidget *window, const QString &question);

private:
    runtime::UndoFiles *m_files;
    runtime::MessageService &m_messages;
    Ask m_ask = askInBox;
};

} // namespace ui
