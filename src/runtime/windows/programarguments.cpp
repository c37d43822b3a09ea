// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/programarguments.h"

#include <QCoreApplication>

namespace runtime {

QStringList programArguments(int argc, char *argv[])
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::arguments();
    // Before the application exists only the ANSI form is at hand.
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace runtime
