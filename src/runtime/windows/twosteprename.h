// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftovername.h"
#include "runtime/twosteprename.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace runtime {
class TwoStepRecord;
}

namespace runtime::windows {

// The Windows steps of the two-step rename (runtime/twosteprename.h), for the file systems
// where a direct rename may find the item itself under the new name and then refuse or do
// nothing (Wine on a Linux disk, some network shares). Names are UTF-16 text, a name's length
// is counted in its code units, 255 at most.
class TwoStepRename
{
public:
    // One rename step from path to path ('/' separators): 0 or the system's error number,
    // ERROR_ALREADY_EXISTS (or ERROR_FILE_EXISTS) when the target is taken.
    using Step = std::function<unsigned long(const QString &from, const QString &to)>;
    // Whether two paths name one item (the same file index on the same volume).
    using SameItem = std::function<bool(const QString &a, const QString &b)>;
    // The names in a folder (empty or a path ending with '/') that answer to a name, letter
    // case aside.
    using Spellings = std::function<QStringList(const QString &folder, const QString &name)>;
    // The folder's own answer: every entry that a search for the name finds.
    static QStringList spellingsOnDisk(const QString &folder, const QString &name);

    TwoStepRename(Step step, SameItem sameItem, Spellings spellings, qint64 processId,
                  TwoStepRecord *record = nullptr, runtime::TwoStepRename::Wait wait = {});

    // folder is empty (the working directory) or ends with '/'; oldName and newName are bare.
    // Throws RuntimeError describing the rename of oldText to newText: error 58 with nothing
    // moved where another item answers to the new name already (a folder that tells case
    // apart can hold both spellings).
    void run(const QString &folder, const QString &oldName, const QString &newName,
             const QString &oldText, const QString &newText);

    // The longest name a Windows file system takes, in UTF-16 code units.
    static constexpr qsizetype NameLimit = 255;

    // The leftover names are read as every platform reads them (runtime/leftovername.h): a
    // hidden item is one by its attribute, which its temporary name keeps, and a run never
    // lists it.
    static std::optional<TemporaryNameParts<QString>> parseTemporaryName(const QString &name)
    {
        return runtime::parseTemporaryName(name);
    }

private:
    class Steps;

    Step m_step;
    SameItem m_sameItem;
    Spellings m_spellings;
    runtime::TwoStepRename m_sequence;
};

} // namespace runtime::windows
