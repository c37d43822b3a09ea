#include "twosteprename.h"

#include "errnomap.h"
#include "namecodec.h"

#include <cerrno>
#include <climits>
#include <utility>

namespace runtime::posix {

namespace {

// Tries with the next counter while the temporary name is taken; a folder holding this many
// of our own names means something else is wrong.
constexpr int TemporaryNameAttempts = 100;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

TwoStepRename::TwoStepRename(Step step, qint64 processId)
    : m_step(std::move(step)), m_processId(processId)
{
}

QByteArray TwoStepRename::temporaryName(qint64 processId, quint64 counter,
                                        const QByteArray &original)
{
    QByteArray name = "namesmith-renaming-" + QByteArray::number(processId) + '-' +
                      QByteArray::number(counter) + '-';
    qsizetype room = NAME_MAX - name.size();
    if (room < original.size()) {
        while (room > 0 && isContinuationByte(original[room]))
            --room;
        return name + original.left(room);
    }
    return name + original;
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
