// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/standardstream.h"

#include <unistd.h>

namespace runtime {

void writeToStream(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Written by length, so a null character in the text does not end it.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE *stream)
{
    // isatty returns 0 on errors too, so those count as no terminal.
    return ::isatty(::fileno(stream)) == 1;
}

} // namespace runtime
