// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace runtime {

// Keeps, outside the folder, the whole old name of each two-step rename under way, so that an
// item stranded under a cut temporary name by a killed run gets its whole name back. Names are
// texts as the file system layer holds them (lossless on every platform); folderPath is the
// folder's full path as the rename spells it.
class TwoStepRecord
{
public:
    virtual ~TwoStepRecord() = default;

    // Before the first step. Once it returns, the record survives the process being killed.
    virtual void begin(const QString &folderPath, const QString &temporaryName,
                       const QString &oldName, const QString &newName) = 0;
    // The item has left its temporary name again: at its new name, or back at its old one.
    virtual void end(const QString &folderPath, const QString &temporaryName) = 0;
    // The whole old name recorded for a temporary name in that folder, if any.
    virtual std::optional<QString> recordedOldName(const QString &folderPath,
                                                   const QString &temporaryName) = 0;
};

} // namespace runtime
