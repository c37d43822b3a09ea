#include "twosteprename.h"

#include "errnomap.h"
#include "namecodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <type_traits>
#include <utility>

namespace runtime::posix {

namespace {

// Tries with the next counter while the temporary name is taken; a folder holding this many
// of our own names means something else is wrong.
constexpr int TemporaryNameAttempts = 100;

// A UTF-8 character has at most three bytes after its first, so a cut never goes back further:
// a cut name is never shorter than the limit less that, whatever bytes the name holds.
constexpr qsizetype MostCutBack = 3;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The decimal number that starts at `at` and ends with '-': its value, and `at` moved past
// the '-'. Nothing when there is none or it does not fit.
template <typename Number>
std::optional<Number> numberBeforeDash(const QByteArray &name, qsizetype &at)
{
    const qsizetype dash = name.indexOf('-', at);
    if (dash <= at)
        return std::nullopt;
    bool ok = false;
    const QByteArrayView digits = QByteArrayView(name).sliced(at, dash - at);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const Number value =
        std::is_signed_v<Number> ? Number(digits.toLongLong(&ok)) : Number(digits.toULongLong(&ok));
    if (!ok)
        return std::nullopt;
    at = dash + 1;
    return value;
}

} // namespace

TwoStepRename::TwoStepRename(Step step, qint64 processId)
    : m_step(std::move(step)), m_processId(processId)
{
}

QByteArray TwoStepRename::temporaryName(qint64 processId, quint64 counter,
                                        const QByteArray &original)
{
    QByteArray name =
        TemporaryPrefix + QByteArray::number(processId) + '-' + QByteArray::number(counter) + '-';
    qsizetype room = NAME_MAX - name.size();
    if (room < original.size()) {
        const qsizetype full = room;
        while (room > 0 && full - room < MostCutBack && isContinuationByte(original[room]))
            --room;
        return name + original.left(room);
    }
    return name + original;
}

std::optional<TwoStepRename::Leftover> TwoStepRename::parseTemporaryName(const QByteArray &name)
{
    if (!name.startsWith(TemporaryPrefix))
        return std::nullopt;
    qsizetype at = qsizetype(sizeof TemporaryPrefix - 1);
    const std::optional<qint64> processId = numberBeforeDash<qint64>(name, at);
    if (!processId || !numberBeforeDash<quint64>(name, at))
        return std::nullopt;
    const QByteArray original = name.mid(at);
    if (original.isEmpty() || original == "." || original == "..")
        return std::nullopt;
    return Leftover{*processId, original, name.size() >= NAME_MAX - MostCutBack};
}

void TwoStepRename::run(const QByteArray &folder, const QByteArray &oldName,
                        const QByteArray &newName, const QString &oldText, const QString &newText)
{
    const auto action = [&] {
        return QStringLiteral("Cannot rename %1 to %2")
            .arg(quotedName(oldText), quotedName(newText));
    };
    const QByteArray oldPath = folder + oldName;
    const QByteArray newPath = folder + newName;

    QByteArray temporaryPath;
    int error = EEXIST;
    for (int attempt = 0; attempt < TemporaryNameAttempts && error == EEXIST; ++attempt) {
        temporaryPath = folder + temporaryName(m_processId, m_counter++, oldName);
        error = m_step(oldPath, temporaryPath);
    }
    if (error == EEXIST) {
        throw RuntimeError(errors::PathFileAccessError,
                           action() + QStringLiteral(": no temporary name in its folder is free"));
    }
    if (error != 0)
        throw errnoError(error, ErrnoSubject::Item, action());

    error = m_step(temporaryPath, newPath);
    if (error == 0)
        return;
    const int putBackError = m_step(temporaryPath, oldPath);
    if (putBackError == 0)
        throw errnoError(error, ErrnoSubject::Item, action());
    const RuntimeError failure = errnoError(error, ErrnoSubject::Item, action());
    throw RuntimeError(
        failure.number(),
        failure.description() +
            QStringLiteral(". It could not get its old name back (%1) and is "
                           "now named %2")
                .arg(qt_error_string(putBackError), quotedName(decodeName(temporaryPath))));
}

} // namespace runtime::posix
