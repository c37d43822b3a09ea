// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/programarguments.h"

#include "runtime/namecodec.h"

namespace runtime {

QStringList programArguments(int argc, char *argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(decodeName(QByteArrayView(argv[i])));
    return arguments;
}

} // namespace runtime
