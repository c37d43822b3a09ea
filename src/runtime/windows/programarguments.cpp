// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/programarguments.h"

#include "runtime/console.h"

#include <QCoreApplication>

namespace runtime {

QStringList programArguments(int argc, char *argv[])
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::arguments();
    // Before the application exists the system's UTF-16 command line holds the arguments
    // whole; main's are in the ANSI code page, which loses every character outside it.
    if (std::optional<QStringList> arguments = systemArguments())
        return *arguments;
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace runtime
