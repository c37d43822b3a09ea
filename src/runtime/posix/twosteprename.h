// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftovername.h"
#include "runtime/twosteprename.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace runtime {
class TwoStepRecord;
}

namespace runtime::posix {

using TemporaryNameRoom = runtime::TemporaryNameRoom;

// The POSIX steps of the two-step rename (runtime/twosteprename.h): names are bytes, a name's
// length is counted in bytes, and a file system may refuse a name shorter than it reports
// (exFAT counts UTF-16 units) with more than one error.
class TwoStepRename
{
public:
    // One rename step from path to path: 0 or the errno, EEXIST when the target is taken.
    using Step = std::function<int(const QByteArray &from, const QByteArray &to)>;

    TwoStepRename(Step step, qint64 processId, TwoStepRecord *record = nullptr,
                  runtime::TwoStepRename::Wait wait = {});

    // folder is empty (the folder the steps resolve in) or ends with '/'; oldName and newName
    // are bare. The temporary name holds the whole old name wherever the folder takes it, also
    // beyond the limit it reports (exFAT reports 255 and takes 255 UTF-16 units); where it
    // refuses that as too long, the name is cut to room's reported limit, and then to half as
    // much of the old name each time. What the folder refused and took is kept in room. Throws
    // RuntimeError describing the rename of oldText to newText.
    void run(const QByteArray &folder, const QByteArray &oldName, const QByteArray &newName,
             const QString &oldText, const QString &newText, TemporaryNameRoom &room);

    // The most bytes a temporary name adds to the old name (its head is ASCII).
    static constexpr qsizetype LongestHead = runtime::TwoStepRename::LongestHead;

    // What a temporary name tells of the rename that made it, and whether a name is one: an
    // old name that starts with a dot is hidden, never renamed by a run, so it is no leftover.
    using Leftover = TemporaryNameParts<QByteArray>;
    static std::optional<Leftover> parseTemporaryName(const QByteArray &name);

private:
    class Steps;

    Step m_step;
    runtime::TwoStepRename m_sequence;
};

} // namespace runtime::posix
