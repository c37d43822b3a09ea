// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/conversions.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace runtime {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// The form is checked in full before the range, so "007" is no number at all rather than 7,
// and a long run of digits is out of range rather than a wrapped value.
std::optional<qint16> textToInteger(const QString &text)
{
    const QStringView whole(text);
    const bool negative = whole.startsWith(u'-');
    const QStringView digits = negative ? whole.sliced(1) : whole;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    if (digits.size() > 1 && digits.front() == u'0')
        return std::nullopt;
    if (negative && digits == u"0")
        return std::nullopt;

    const qint32 limit = negative ? -qint32(std::numeric_limits<qint16>::min())
                                  : qint32(std::numeric_limits<qint16>::max());
    qint32 magnitude = 0;
    for (const QChar digit : digits) {
        magnitude = magnitude * 10 + (digit.unicode() - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return qint16(negative ? -magnitude : magnitude);
}

QString integerToText(qint16 value)
{
    return QString::number(value);
}

QString integerToText(qint32 value)
{
    return QString::number(value);
}

QString booleanToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> textToBoolean(const QString &text)
{
    if (text == u"True")
        return true;
    if (text == u"False")
        return false;
    return std::nullopt;
}

} // namespace runtime
