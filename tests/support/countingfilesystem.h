// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/forwardingfilesystem.h"

#include <QStringList>

#include <functional>
#include <utility>

// Passes every file operation to the real one and keeps count of the calls that matter for a
// run's cost: enumerations started and renames, with the old name of each rename in order.
// onRename runs after each rename that succeeded, with the number of renames so far.
class CountingFileSystem : public runtime::ForwardingFileSystem
{
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    QString findFirstEntry(const QString &pattern, int attributes) override
    {
        ++enumerations;
        return m_files.findFirstEntry(pattern, attributes);
    }
    void renameItem(const QString &oldName, const QString &newName) override
    {
        renamed << oldName;
        m_files.renameItem(oldName, newName);
        if (onRename)
            onRename(renamed.size());
    }
    // Has act done once, while the first run is under way, right after its rename number
    // atRename: what a user does in the middle of a run.
    void atRenameOfFirstRun(qsizetype atRename, std::function<void()> act)
    {
        onRename = [this, atRename, act = std::move(act)](qsizetype renames) {
            if (renames == atRename && enumerations == 1)
                act();
        };
    }

    int enumerations = 0;
    QStringList renamed;
    std::function<void(qsizetype)> onRename;
};
