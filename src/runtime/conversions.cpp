#include "runtime/conversions.h"

#include "runtime/runtimeerror.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace runtime {

namespace {

enum class IntegerForm
{
    Number,
    NotANumber,
    OutOfRange,
};

struct IntegerReading
{
    IntegerForm form;
    qint16 value;
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The form is checked in full before the range, so "007" is no number at all rather than 7,
// and a long run of digits is out of range rather than a wrapped value.
IntegerReading readInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return {IntegerForm::NotANumber, 0};
    if (digits.size() > 1 && digits.front() == u'0')
        return {IntegerForm::NotANumber, 0};
    if (negative && digits == u"0")
        return {IntegerForm::NotANumber, 0};

    const qint32 limit = negative ? -qint32(std::numeric_limits<qint16>::min())
                                  : qint32(std::numeric_limits<qint16>::max());
    qint32 magnitude = 0;
    for (const QChar digit : digits) {
        magnitude = magnitude * 10 + (digit.unicode() - u'0');
        if (magnitude > limit)
            return {IntegerForm::OutOfRange, 0};
    }
    return {IntegerForm::Number, qint16(negative ? -magnitude : magnitude)};
}

} // namespace

QString integerToText(qint16 value)
{
    return QString::number(value);
}

QString integerToText(qint32 value)
{
    return QString::number(value);
}

qint16 textToIntegerOrThrow(const QString &text)
{
    const IntegerReading reading = readInteger(text);
    switch (reading.form) {
    case IntegerForm::Number:
        return reading.value;
    case IntegerForm::OutOfRange:
        throw RuntimeError(
            errors::Overflow,
            QStringLiteral("Overflow: \"%1\" is outside -32768 to 32767.").arg(text));
    case IntegerForm::NotANumber:
        break;
    }
    throw RuntimeError(errors::TypeMismatch,
                       QStringLiteral("Type mismatch: \"%1\" is not a whole number.").arg(text));
}

std::optional<qint16> textToInteger(const QString &text)
{
    const IntegerReading reading = readInteger(text);
    if (reading.form != IntegerForm::Number)
        return std::nullopt;
    return reading.value;
}

QString booleanToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool textToBooleanOrThrow(const QString &text)
{
    if (const std::optional<bool> value = textToBoolean(text))
        return *value;
    throw RuntimeError(
        errors::TypeMismatch,
        QStringLiteral("Type mismatch: \"%1\" is neither \"True\" nor \"False\".").arg(text));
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
