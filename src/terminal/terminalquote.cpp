// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminalquote.h"

namespace terminal {

namespace {

// namecodec's escapes for bytes that are not part of valid UTF-8.
constexpr char16_t FirstByteEscape = 0xDC80;
constexpr char16_t LastByteEscape = 0xDCFF;

void appendHex(QString &out, QLatin1StringView prefix, unsigned value, int digits)
{
    out.append(prefix);
    out.append(QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper());
}

bool isControl(char16_t unit)
{
    return unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit <= 0x9F);
}

// Appends the unit at i (and its pair, where it is a whole surrogate pair); returns how many
// units it took.
qsizetype appendEscaped(QString &out, QStringView text, qsizetype i, bool escapeQuoting)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        out.append(text.sliced(i, 2));
        return 2;
    }
    if (escapeQuoting && (unit == u'"' || unit == u'\\')) {
        out.append(QLatin1Char('\\'));
        out.append(QChar(unit));
    } else if (unit == u'\n') {
        out.append(QLatin1String("\\n"));
    } else if (unit == u'\t') {
        out.append(QLatin1String("\\t"));
    } else if (unit == u'\r') {
        out.append(QLatin1String("\\r"));
    } else if (unit >= FirstByteEscape && unit <= LastByteEscape) {
        appendHex(out, QLatin1StringView("\\x"), unit - 0xDC00u, 2);
    } else if (QChar::isSurrogate(unit) || (unit >= 0x80 && isControl(unit))) {
        appendHex(out, QLatin1StringView("\\u"), unit, 4);
    } else if (isControl(unit)) {
        appendHex(out, QLatin1StringView("\\x"), unit, 2);
    } else {
        out.append(QChar(unit));
    }
    return 1;
}

QString escaped(QStringView text, bool escapeQuoting)
{
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size();)
        i += appendEscaped(out, text, i, escapeQuoting);
    return out;
}

} // namespace

QString quotedForTerminal(QStringView name)
{
    return QLatin1Char('"') + escaped(name, true) + QLatin1Char('"');
}

QString oneLine(QStringView text)
{
    return escaped(text, false);
}

} // namespace terminal
