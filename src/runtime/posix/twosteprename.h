// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftovername.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

namespace runtime::posix {

// What one folder has shown about the length of the temporary names it takes, kept for its
// later renames so that a name it refused once is not tried first again.
struct TemporaryNameRoom
{
    qsizetype reportedLimit = 0; // bytes the folder says a name may take
    qsizetype cutLimit = 0;      // bytes a cut name last fitted in; 0 until one did
    // The shortest temporary name it refused as too long, in bytes and in UTF-16 code units
    // (exFAT counts those); 0 while it refused none.
    qsizetype refusedBytes = 0;
    qsizetype refusedUnits = 0;
};

// Renames one item of a folder to the same name in other letter case where the file system
// ignores case: a direct rename there finds the item itself under the new name and either
// refuses or does nothing. So the item moves to a temporary name in the same folder and from
// there to the new name, each step refusing to replace anything. If the second step fails,
// the item goes back to its old name; it is never left under the temporary name, unless even
// that fails, and then the error names the temporary name. The temporary name is visible and
// says whose it is ("namesmith-renaming-..."), so that an item stranded by a killed run can be
// found by a person.
class TwoStepRename
{
public:
    // One rename step from path to path: 0 or the errno, EEXIST when the target is taken.
    using Step = std::function<int(const QByteArray &from, const QByteArray &to)>;

    TwoStepRename(Step step, qint64 processId);

    // folder is empty (the folder the steps resolve in) or ends with '/'; oldName and newName
    // are bare. The temporary name holds the whole old name wherever the folder takes it, also
    // beyond the limit it reports (exFAT reports 255 and takes 255 UTF-16 units); where it
    // refuses that as too long, the name is cut to room's reported limit, and then to half as
    // much of the old name each time. What the folder refused and took is kept in room. Throws
    // RuntimeError describing the rename of oldText to newText.
    void run(const QByteArray &folder, const QByteArray &oldName, const QByteArray &newName,
             const QString &oldText, const QString &newText, TemporaryNameRoom &room);

    // How every temporary name starts.
    static constexpr const auto &TemporaryPrefix = TemporaryNamePrefix;
    // The most bytes a temporary name adds to the old name: the prefix, the two numbers at
    // their longest and their marks.
    static constexpr qsizetype LongestHead =
        qsizetype(sizeof TemporaryPrefix - 1) + 20 + 1 + 20 + 1;
    // What follows the counter: the original name whole, or only its start.
    static constexpr char WholeMark = TemporaryNameWholeMark;
    static constexpr char CutMark = TemporaryNameCutMark;

    // "namesmith-renaming-<process>-<counter>-" and the original name where it fits in
    // nameLimit bytes (NoLimit: always); else "...-<counter>+" and as much of it as fits, cut
    // at a character boundary, so that a cut name is never taken for a whole one.
    static constexpr qsizetype NoLimit = std::numeric_limits<qsizetype>::max();
    static QByteArray temporaryName(qint64 processId, quint64 counter, const QByteArray &original,
                                    qsizetype nameLimit);

    // What a temporary name tells of the rename that made it.
    using Leftover = TemporaryNameParts<QByteArray>;
    // The parts of a name that temporaryName can have made, or nothing for any other name.
    static std::optional<Leftover> parseTemporaryName(const QByteArray &name);

private:
    static QByteArray temporaryHead(qint64 processId, quint64 counter, bool cut);

    Step m_step;
    qint64 m_processId;
    quint64 m_counter = 0;
};

} // namespace runtime::posix
