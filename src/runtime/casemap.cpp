// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/casemap.h"

#include <unicode/uchar.h>

namespace runtime {

namespace {

// ICU's u_tolower and u_toupper apply the simple mappings of the Unicode data file, with no
// locale (so no Turkish dotless i). Qt's QChar mapping leaves unmapped the letters whose full
// mapping has more than one character, which is why ICU is used here.
template <UChar32 (*mapCodePoint)(UChar32), char16_t asciiFrom>
void mapCase(QString &text, qsizetype from)
{
    auto *units = reinterpret_cast<char16_t *>(text.data());
    const qsizetype size = text.size();
    for (qsizetype i = from; i < size; ++i) {
        const char16_t unit = units[i];
        // Within ASCII the mapping is A-Z against a-z and nothing else; a run maps every name
        // it meets, and most of their letters are ASCII.
        if (unit < 0x80) {
            if (unit >= asciiFrom && unit < asciiFrom + 26)
                units[i] = char16_t(unit ^ 0x20);
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const UChar32 mapped =
                mapCodePoint(UChar32(QChar::surrogateToUcs4(unit, units[i + 1])));
            // A mapping that would change the length in code units keeps the character.
            if (QChar::requiresSurrogates(mapped)) {
                units[i] = QChar::highSurrogate(mapped);
                units[i + 1] = QChar::lowSurrogate(mapped);
            }
            ++i;
        } else if (!QChar::isSurrogate(unit)) {
            const UChar32 mapped = mapCodePoint(unit);
            if (!QChar::requiresSurrogates(mapped))
                units[i] = char16_t(mapped);
        }
    }
}

} // namespace

QString toLowerCase(const QString &text)
{
    QString result = text;
    mapCase<u_tolower, u'A'>(result, 0);
    return result;
}

QString toUpperCase(const QString &text)
{
    QString result = text;
    mapCase<u_toupper, u'a'>(result, 0);
    return result;
}

void toLowerCaseFrom(QString &text, qsizetype from)
{
    mapCase<u_tolower, u'A'>(text, from);
}

void toUpperCaseFrom(QString &text, qsizetype from)
{
    mapCase<u_toupper, u'a'>(text, from);
}

} // namespace runtime
