// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/filesystem.h"

namespace runtime {

// Passes every file operation to another file system unchanged: the base of the decorators
// that watch a run's file operations and override only the ones they watch.
class ForwardingFileSystem : public FileSystem
{
public:
    explicit ForwardingFileSystem(FileSystem &files) : m_files(files) {}

    void beginRun(const ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

protected:
    FileSystem &m_files;
};

} // namespace runtime
