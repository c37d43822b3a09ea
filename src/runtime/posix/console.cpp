// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/console.h"

#include <QByteArray>

#include <unistd.h>

namespace runtime {

std::optional<QStringList> systemArguments()
{
    return std::nullopt;
}

void writeText(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // Written by length, so a null character inside does not cut the text short.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE *stream)
{
    // isatty returns 0 on failure too, so a bad descriptor counts as no terminal.
    return ::isatty(::fileno(stream)) == 1;
}

} // namespace runtime
