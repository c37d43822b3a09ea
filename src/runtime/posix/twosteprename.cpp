// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/twosteprename.h"

#include "runtime/namecodec.h"

#include <cerrno>
#include <utility>

namespace runtime::posix {

class TwoStepRename::Steps : public TwoStepSteps
{
public:
    Steps(const Step &step, const QByteArray &folder) : m_step(step), m_folder(folder) {}

    int move(const QString &from, const QString &to) override
    {
        m_from = m_folder;
        appendEncodedName(m_from, from);
        m_to = m_folder;
        appendEncodedName(m_to, to);
        return m_step(m_from, m_to);
    }

    // sshfs answers a name too long for the server with EBADMSG, not ENAMETOOLONG; a shorter
    // name is tried on either, and where EBADMSG meant something else the shortest fails too
    // and reports it.
    StepAnswer answerOf(int error) const override
    {
        switch (error) {
        case 0:
            return StepAnswer::Done;
        case EEXIST:
            return StepAnswer::Taken;
        case ENAMETOOLONG:
        case EBADMSG:
            return StepAnswer::TooLong;
        default:
            return StepAnswer::Failed;
        }
    }

    qsizetype lengthOf(QStringView name) const override { return encodeName(name).size(); }

    // The identity of an item tells nothing here before the move: FUSE file systems that ignore
    // case (exFAT's) make up an inode number per spelling. The second step's no-replace refuses
    // another item all the same, and the item goes back.
    bool isTakenByAnother(const QString &, const QString &) override { return false; }

private:
    const Step &m_step;
    const QByteArray &m_folder;
    QByteArray m_from;
    QByteArray m_to;
};

TwoStepRename::TwoStepRename(Step step, qint64 processId, TwoStepRecord *record,
                             runtime::TwoStepRename::Wait wait)
    : m_step(std::move(step)), m_sequence(processId, record, std::move(wait))
{
}

std::optional<TwoStepRename::Leftover> TwoStepRename::parseTemporaryName(const QByteArray &name)
{
    std::optional<Leftover> leftover = runtime::parseTemporaryName(name);
    if (leftover && leftover->originalName.startsWith('.'))
        return std::nullopt;
    return leftover;
}

void TwoStepRename::run(const QByteArray &folder, const QByteArray &oldName,
                        const QByteArray &newName, const QString &oldText, const QString &newText,
                        TemporaryNameRoom &room)
{
    Steps steps(m_step, folder);
    m_sequence.run(steps, decodeName(oldName), decodeName(newName), oldText, newText, room);
}

} // namespace runtime::posix
