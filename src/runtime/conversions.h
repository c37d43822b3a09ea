// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace runtime {

// The texts of the settings store. Each reading accepts exactly the texts its writing produces,
// so that a stored value reads back as the very value it came from and nothing else reads as
// a value by accident: a hand-edited " 1", "01", "+1", "-0", "true" or "1" for a Boolean is
// refused rather than guessed at.

// Decimal, "-" before a negative, no blank, no leading zero.
QString integerToText(qint16 value);
QString integerToText(qint32 value);
// A Boolean would otherwise pass silently as 0 or 1; booleanToText is its writing.
QString integerToText(bool value) = delete;

// Reads the texts integerToText writes, ASCII digits only: nothing for any other text, the empty
// text included, and for a number outside -32768..32767.
std::optional<qint16> textToInteger(const QString &text);

// "True" or "False".
QString booleanToText(bool value);
// Reads "True" and "False", letter case as written: nothing for any other text.
std::optional<bool> textToBoolean(const QString &text);

} // namespace runtime
