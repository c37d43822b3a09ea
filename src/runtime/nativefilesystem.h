#pragma once

#include "entrysnapshot.h"
#include "filesystem.h"

#include <memory>

namespace runtime {

// The file operations on the machine's own file system. Paths use '/' between folders on
// every platform. Only one enumeration form exists: pattern "*.*" with attributes 0; any
// other throws error 5 (invalid procedure call).
class NativeFileSystem : public FileSystem
{
public:
    NativeFileSystem();
    ~NativeFileSystem() override;
    NativeFileSystem(const NativeFileSystem &) = delete;
    NativeFileSystem &operator=(const NativeFileSystem &) = delete;

    void SetWorkingDirectory(const QString &path) override;
    QString GetWorkingDirectory() override;
    QString FindFirstEntry(const QString &pattern, int attributes) override;
    QString FindNextEntry() override;
    void RenameItem(const QString &oldName, const QString &newName) override;
    bool IsOwnExecutable(const QString &bareName) override;

private:
    // The operating system's side: what it learnt about folders, the executable's path.
    class Platform;
    std::unique_ptr<Platform> m_platform;
    EntrySnapshot m_entries;
};

} // namespace runtime
