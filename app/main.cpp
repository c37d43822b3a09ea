// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/stdiostreams.h"
#include "controls/messageboxservice.h"
#include "runtime/nativefilesystem.h"
#include "runtime/nativeundofiles.h"
#include "runtime/programarguments.h"
#include "runtime/qsettingsstore.h"
#include "runtime/renamejournal.h"
#include "terminal/terminalrun.h"
#include "terminal/terminalundo.h"
#include "ui/mainwindow.h"

#include <QApplication>

#include <cstdio>

// namesmith [FOLDER], or a run in the terminal. The command line is taken before the application
// exists, so that the answers and refusals need no display; one whose options unknown there are all
// Qt's own
// (-platform, -style, ...) is taken again once QApplication has taken those out.
int main(int argc, char *argv[])
{
    using app::Decision;
    Decision decision = app::takeCommandLine(runtime::programArguments(argc, argv),
                                             app::QtOptions::MayBeThere, stdout, stderr);
    if (decision.next == Decision::Next::End)
        return decision.status;
    if (decision.next == Decision::Next::RunInTerminal) {
        // No QApplication: a run from the terminal needs no display, over ssh or from cron.
        const QCoreApplication core(argc, argv);
        runtime::RenameJournal journal;
        journal.treatRunsAsOne();
        runtime::NativeFileSystem files(&journal);
        app::StdioStreams streams;
        return terminal::runInTerminal(decision.request, files, streams);
    }
    if (decision.next == Decision::Next::UndoInTerminal) {
        const QCoreApplication core(argc, argv);
        runtime::RenameJournal journal;
        runtime::NativeFileSystem files(&journal);
        runtime::NativeUndoFiles undo(files, journal);
        app::StdioStreams streams;
        return terminal::undoInTerminal(decision.undoFolder, undo, streams);
    }
    QApplication app(argc, argv);
    if (decision.next == Decision::Next::TakeAfterQt) {
        decision = app::takeCommandLine(runtime::programArguments(argc, argv),
                                        app::QtOptions::Taken, stdout, stderr);
        if (decision.next == Decision::Next::End)
            return decision.status;
    }
    // Lets Wayland compositors and GNOME match the windows to namesmith.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("namesmith"));
    runtime::RenameJournal journal;
    runtime::NativeFileSystem files(&journal);
    runtime::NativeUndoFiles undo(files, journal);
    runtime::QSettingsStore settings;
    controls::MessageBoxService messages;
    ui::startProgram(files, settings, messages, &undo);
    const int status = QApplication::exec();
    // The closing sequence released the windows; let them go before the services they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
