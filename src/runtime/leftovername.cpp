// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/leftovername.h"

#include "runtime/paths.h"

#include <QByteArrayView>

#include <algorithm>
#include <type_traits>

namespace runtime {

namespace {

// The few places where bytes and UTF-16 text are spelt differently.
QByteArrayView viewOf(const QByteArray &name)
{
    return name;
}

QStringView viewOf(const QString &name)
{
    return name;
}

qsizetype indexOfMark(const QByteArray &name, char mark, qsizetype from)
{
    return name.indexOf(mark, from);
}

qsizetype indexOfMark(const QString &name, char mark, qsizetype from)
{
    return name.indexOf(QLatin1Char(mark), from);
}

bool startsWithPrefix(const QByteArray &name)
{
    return name.startsWith(TemporaryNamePrefix);
}

bool startsWithPrefix(const QString &name)
{
    return name.startsWith(QLatin1String(TemporaryNamePrefix));
}

bool isDotName(const QByteArray &name)
{
    return name == "." || name == "..";
}

bool isDotName(const QString &name)
{
    return name == u"." || name == u"..";
}

// The decimal number that starts at `at` and ends with `end`: its value, and `at` moved past
// `end`. Nothing when there is none or it does not fit.
template <typename Number, typename Name>
std::optional<Number> numberBefore(const Name &name, qsizetype &at, char end)
{
    const qsizetype dash = indexOfMark(name, end, at);
    if (dash <= at)
        return std::nullopt;
    const auto digits = viewOf(name).sliced(at, dash - at);
    if (!std::all_of(digits.begin(), digits.end(), [](auto c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const Number value =
        std::is_signed_v<Number> ? Number(digits.toLongLong(&ok)) : Number(digits.toULongLong(&ok));
    if (!ok)
        return std::nullopt;
    at = dash + 1;
    return value;
}

template <typename Name>
std::optional<TemporaryNameParts<Name>> parseName(const Name &name, qsizetype cutFrom,
                                                  qsizetype cutTo)
{
    if (!startsWithPrefix(name))
        return std::nullopt;
    auto at = qsizetype(sizeof TemporaryNamePrefix - 1);
    const std::optional<qint64> processId = numberBefore<qint64>(name, at, TemporaryNameWholeMark);
    if (!processId)
        return std::nullopt;
    qsizetype wholeAt = at;
    if (numberBefore<quint64>(name, wholeAt, TemporaryNameWholeMark)) {
        const Name original = name.mid(wholeAt);
        if (original.isEmpty() || isDotName(original))
            return std::nullopt;
        return TemporaryNameParts<Name>{*processId, original,
                                        name.size() >= cutFrom && name.size() <= cutTo};
    }
    if (!numberBefore<quint64>(name, at, TemporaryNameCutMark))
        return std::nullopt;
    return TemporaryNameParts<Name>{*processId, name.mid(at), true};
}

} // namespace

std::optional<TemporaryNameParts<QByteArray>> parseTemporaryName(const QByteArray &name,
                                                                 qsizetype cutFrom, qsizetype cutTo)
{
    return parseName(name, cutFrom, cutTo);
}

std::optional<TemporaryNameParts<QString>> parseTemporaryName(const QString &name,
                                                              qsizetype cutFrom, qsizetype cutTo)
{
    return parseName(name, cutFrom, cutTo);
}

RuntimeError notPutBackError(const RuntimeError &failure, const QString &reason,
                             const QString &temporaryPath)
{
    return RuntimeError(failure.number(),
                        failure.description() +
                            QStringLiteral(". It could not get its old name back (%1) and is "
                                           "now named %2")
                                .arg(reason, quotedName(temporaryPath)));
}

} // namespace runtime
