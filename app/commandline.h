// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/terminalrequest.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace app {

// What the command line asks for: `namesmith [FOLDER]` opens the window,
// `namesmith --lower|--upper [--files] [--folders] [--recursive] FOLDER...` runs in the terminal,
// `namesmith --undo FOLDER` undoes the last run there.
struct CommandLine
{
    enum class Action
    {
        Start,          // open the window, on `folder` when one is given
        Print,          // write `text` to the standard output and end with status 0
        Refuse,         // write `text` to the standard error and end with status 2
        RunInTerminal,  // the run that `request` asks for, with no window
        UndoInTerminal, // the undo of the last run in `folder`, with no window
    };
    Action action = Action::Start;
    // Refuse: every option the parser does not know is one of Qt's own, which the application
    // takes out of the arguments once it exists.
    bool onlyQtOptionsUnknown = false;
    QString text;
    std::optional<QString> folder;
    terminal::TerminalRequest request; // RunInTerminal only
};

// The exit status of a command line the program refuses, or a folder it cannot enter.
inline constexpr int UsageStatus = 2;

// Reads the arguments, program name first, with Qt's own options already taken out.
CommandLine readCommandLine(const QStringList &arguments);

// Makes folder the working directory, so that the program treats it exactly as if it had been
// started there. Returns the message for the standard error when it cannot.
std::optional<QString> enterFolder(const QString &folder);

// Where Qt's own options stand when the command line is taken.
enum class QtOptions
{
    MayBeThere, // before QApplication: an option unknown here may be one of Qt's
    Taken,      // after QApplication took its own out of the arguments
};

// What main does next, after the command line.
struct Decision
{
    enum class Next
    {
        Open,           // open the window (in the folder given, now the working directory)
        RunInTerminal,  // run `request` with no window
        End,            // end with `status`, no window: the answer or the refusal is written
        TakeAfterQt,    // nothing done: take the command line again once Qt took its options
        UndoInTerminal, // undo the last run in `undoFolder` with no window
    };
    Next next = Next::Open;
    int status = 0;
    terminal::TerminalRequest request;
    QString undoFolder = QString();
};

// Answers --help and --version on `out`, refuses a bad command line or a folder it cannot
// enter on `err`, and enters the folder given.
Decision takeCommandLine(const QStringList &arguments, QtOptions qtOptions, std::FILE *out,
                         std::FILE *err);

} // namespace app
