// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftovername.h"

#include <QString>

#include <functional>
#include <optional>

namespace runtime::windows {

// Renames one item of a folder to the same name in other letter case where a direct rename
// may find the item itself under the new name and then refuse or do nothing (Wine on a Linux
// disk, some network shares): the item moves to a temporary name in the same folder and from
// there to the new name, each step refusing to replace anything. If the second step fails, the
// item goes back to its old name; it is never left under the temporary name, unless even that
// fails, and then the error names the temporary name. The temporary name is visible and says
// whose it is ("namesmith-renaming-..."), so that an item stranded by a killed run can be
// found by a person.
class TwoStepRename
{
public:
    // One rename step from path to path ('/' separators): 0 or the system's error number,
    // ERROR_ALREADY_EXISTS (or ERROR_FILE_EXISTS) when the target is taken.
    using Step = std::function<unsigned long(const QString &from, const QString &to)>;

    TwoStepRename(Step step, qint64 processId);

    // folder is empty (the working directory) or ends with '/'; oldName and newName are bare.
    // Throws RuntimeError describing the rename of oldText to newText.
    void run(const QString &folder, const QString &oldName, const QString &newName,
             const QString &oldText, const QString &newText);

    // How every temporary name starts.
    static constexpr const auto &TemporaryPrefix = TemporaryNamePrefix;
    // What follows the counter: the original name whole, or only its start.
    static constexpr char16_t WholeMark = TemporaryNameWholeMark;
    static constexpr char16_t CutMark = TemporaryNameCutMark;
    // The longest name a Windows file system takes, in UTF-16 code units.
    static constexpr qsizetype NameLimit = 255;

    // "namesmith-renaming-<process>-<counter>-" and the original name where it fits in a
    // name's 255 UTF-16 code units; else "...-<counter>+" and as much of it as fits, never
    // cutting a surrogate pair, so that a cut name is never taken for a whole one.
    static QString temporaryName(qint64 processId, quint64 counter, const QString &original);

    // What a temporary name tells of the rename that made it.
    using Leftover = TemporaryNameParts<QString>;
    // The parts of a name that temporaryName can have made, or nothing for any other name.
    static std::optional<Leftover> parseTemporaryName(const QString &name);

private:
    static QString temporaryHead(qint64 processId, quint64 counter, bool cut);

    Step m_step;
    qint64 m_processId;
    quint64 m_counter = 0;
};

} // namespace runtime::windows
