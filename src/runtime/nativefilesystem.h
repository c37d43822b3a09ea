#pragma once

#include "runtime/entrysnapshot.h"
#include "runtime/filesystem.h"

#include <memory>

namespace runtime {

// The file operations on the machine's own file system. Paths use '/' between folders on
// every platform. Only one enumeration form exists: pattern "*.*" with attributes 0; any
// other throws error 5 (invalid procedure call). Failures carry the number for the system's
// reason: 53 file not found, 76 path not found, 58 another item bears the name, 70 permission
// denied, 61 disk full, 71 device not ready, 52 bad or too long a name, 74 another device,
// 7 out of memory, 67 too many open files, 75 any other access error (a read-only volume
// among them); the description names the item and the reason.
class NativeFileSystem : public FileSystem
{
public:
    NativeFileSystem();
    ~NativeFileSystem() override;
    NativeFileSystem(const NativeFileSystem &) = delete;
    NativeFileSystem &operator=(const NativeFileSystem &) = delete;

    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

private:
    // The operating system's side: what it learnt about folders, the executable's path.
    class Platform;
    std::unique_ptr<Platform> m_platform;
    EntrySnapshot m_entries;
};

} // namespace runtime
