// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/checkedint16.h"

#include "runtime/runtimeerror.h"

#include <QtNumeric>

namespace convert {

namespace {

// Does 16-bit addition and subtraction through Qt's overflow-reporting functions, and turns a
// result out of range into an error whose text names both operands and the operator.
[[noreturn]] void throwOverflow(qint16 a, char operation, qint16 b)
{
    throw runtime::RuntimeError(runtime::errors::Overflow,
                                QStringLiteral("Overflow: %1 %2 %3 does not fit a 16-bit integer.")
                                    .arg(a)
                                    .arg(QLatin1Char(operation))
                                    .arg(b));
}

} // namespace

qint16 addChecked(qint16 a, qint16 b)
{
    qint16 result = 0;
    // True means the sum did not fit: 32766 + 1 returns 32767, 32767 + 1 throws.
    if (qAddOverflow(a, b, &result))
        throwOverflow(a, '+', b);
    return result;
}

qint16 subtractChecked(qint16 a, qint16 b)
{
    qint16 result = 0;
    // At the lower end, -32767 - 1 returns -32768, and -32768 - 1 throws.
    if (qSubOverflow(a, b, &result))
        throwOverflow(a, '-', b);
    return result;
}

} // namespace convert
