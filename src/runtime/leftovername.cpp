// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/leftovername.h"

#include "runtime/casemap.h"
#include "runtime/namecodec.h"
#include "runtime/paths.h"
#include "runtime/workingdirectory.h"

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

QString textOf(const QByteArray &name)
{
    return decodeName(name);
}

const QString &textOf(const QString &name)
{
    return name;
}

// The file that the run never renames, named as the run compares it: lower-cased.
constexpr char16_t ProgramFileName[] = u"renfold.exe";

// Whether a run can have renamed an item of that name: the names it never renames cannot be
// the old names in a temporary name of ours, and a planted one is an ordinary name.
bool isRenamedByARun(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." &&
           !name.startsWith(QLatin1String(TemporaryNamePrefix)) &&
           toLowerCase(name) != QStringView(ProgramFileName);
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

template <typename Name> std::optional<TemporaryNameParts<Name>> parseName(const Name &name)
{
    if (!startsWithPrefix(name))
        return std::nullopt;
    auto at = qsizetype(sizeof TemporaryNamePrefix - 1);
    const std::optional<qint64> processId = numberBefore<qint64>(name, at, TemporaryNameWholeMark);
    if (!processId)
        return std::nullopt;
    qsizetype wholeAt = at;
    const bool whole = numberBefore<quint64>(name, wholeAt, TemporaryNameWholeMark).has_value();
    if (!whole && !numberBefore<quint64>(name, at, TemporaryNameCutMark))
        return std::nullopt;
    const Name original = name.mid(whole ? wholeAt : at);
    // A cut name holds only the start of its old name, and "." or "renfold" can start a name
    // that a run renames; only a start that is already a temporary name tells it apart.
    if (whole ? !isRenamedByARun(textOf(original)) : startsWithPrefix(original))
        return std::nullopt;
    return TemporaryNameParts<Name>{*processId, original, !whole};
}

} // namespace

std::optional<TemporaryNameParts<QByteArray>> parseTemporaryName(const QByteArray &name)
{
    return parseName(name);
}

std::optional<TemporaryNameParts<QString>> parseTemporaryName(const QString &name)
{
    return parseName(name);
}

QString recordFolderPath(QStringView folderPart)
{
    if (folderPart.isEmpty())
        return currentWorkingDirectory();
    const QStringView folder = folderPart.chopped(1);
    if (folder.isEmpty() || folder.endsWith(u':'))
        return folderPart.toString();
    return folder.toString();
}

RuntimeError notPutBackError(const RuntimeError &failure, const QString &reason,
                             const QString &oldPath, const QString &temporaryPath)
{
    return RuntimeError(failure.number(),
                        failure.description() +
                            QStringLiteral(". It could not get its old name %1 back (%2) and is "
                                           "now named %3")
                                .arg(quotedName(oldPath), reason, quotedName(temporaryPath)));
}

} // namespace runtime
