// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/entrysnapshot.h"
#include "runtime/filesystem.h"
#include "runtime/leftoverrestore.h"

#include <memory>

namespace runtime {

class NativePlatform;

// The file operations on the machine's own file system. Paths use '/' between folders on
// every platform. Only one enumeration form exists: pattern "*.*" with attributes 0; any
// other throws error 5 (invalid procedure call). Failures carry the number of the system's
// reason (see runtime::errors; each platform maps its codes to them, a read-only volume to 75),
// and the description names the item and the reason. A run acts only in the folder the list
// showed (see NativePlatform): where another item stands at its path, its operations there
// fail with error 76 (path not found) and rename nothing.
class NativeFileSystem : public FileSystem
{
public:
    NativeFileSystem();
    ~NativeFileSystem() override;
    NativeFileSystem(const NativeFileSystem &) = delete;
    NativeFileSystem &operator=(const NativeFileSystem &) = delete;

    void beginRun(const ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

private:
    LeftoverSteps leftoverSteps();

    std::unique_ptr<NativePlatform> m_platform;
    LeftoverSteps m_leftoverSteps;
    QString m_executableFolder;
    QString m_executableName;
    EntrySnapshot m_entries;
};

} // namespace runtime
