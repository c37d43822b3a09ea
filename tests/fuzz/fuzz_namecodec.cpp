// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name codec reads the bytes of every name in a folder, which anyone may have made.
// Input: the name's bytes; the same bytes as UTF-16 units stand for a text to encode.

#include "fuzzcheck.h"
#include "runtime/namecodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString name = runtime::decodeName(bytes);
    // Lossless: every byte string comes back as itself, and names the same item.
    FUZZ_CHECK(runtime::encodeName(name) == bytes);
    if (!bytes.contains('\0'))
        FUZZ_CHECK(runtime::isRepresentableName(name));

    // A text the file operations accept encodes to bytes that decode to that very text.
    const QString text = fuzz::unitsOf(data, size);
    const QByteArray encoded = runtime::encodeName(text);
    if (runtime::isRepresentableName(text))
        FUZZ_CHECK(runtime::decodeName(encoded) == text);
    QByteArray appended = bytes.left(3);
    runtime::appendEncodedName(appended, text);
    FUZZ_CHECK(appended == bytes.left(3) + encoded);
    return 0;
}
