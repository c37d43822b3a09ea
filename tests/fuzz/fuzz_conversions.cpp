// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings conversions read the texts of a settings file, which a hand edit or another
// program may have written. Input: the text as UTF-8 (first byte even) or as UTF-16 units
// (odd), and its first bytes as numbers to write and read back.

#include "fuzzcheck.h"
#include "runtime/conversions.h"

#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString text = data[0] % 2 == 0 ? QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1))
                                          : fuzz::unitsOf(data + 1, size - 1);

    // A text is read as a value only when it is exactly what writing that value gives.
    if (const std::optional<qint16> number = runtime::textToInteger(text))
        FUZZ_CHECK(runtime::integerToText(*number) == text);
    if (const std::optional<bool> value = runtime::textToBoolean(text))
        FUZZ_CHECK(runtime::booleanToText(*value) == text);

    // And every value written reads back as itself; a 32-bit one only within 16 bits.
    if (size >= 5) {
        qint16 small = 0;
        qint32 large = 0;
        std::memcpy(&small, data + 1, sizeof small);
        std::memcpy(&large, data + 1, sizeof large);
        FUZZ_CHECK(runtime::textToInteger(runtime::integerToText(small)) == small);
        const std::optional<qint16> read = runtime::textToInteger(runtime::integerToText(large));
        const bool fits = large >= std::numeric_limits<qint16>::min() &&
                          large <= std::numeric_limits<qint16>::max();
        FUZZ_CHECK(read.has_value() == fits);
        if (read)
            FUZZ_CHECK(*read == large);
    }
    return 0;
}
