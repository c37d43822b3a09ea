// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftoverrestore.h"
#include "runtime/runtimeerror.h"

#include <QString>

#include <optional>
#include <vector>

namespace runtime {

// What a plan of a run learns of the folders it would work in, by looking only: nothing here
// renames an item or changes the working directory. Each answer is the one the file operations
// of NativeFileSystem would act on, so that a plan and a run decide alike.

enum class CaseRule
{
    Unknown,
    Sensitive,   // two spellings that differ in case are two names
    Insensitive, // a spelling in other case finds the same item
};

// What currentWorkingDirectory() would read after changeWorkingDirectory(path). Throws what
// that would throw where the folder cannot be entered.
QString folderAsWorkingDirectory(const QString &path);

// Every name the folder holds, hidden and special items included, never "." or "..": the
// names a new name can clash with. Throws RuntimeError when the folder cannot be read.
std::vector<QString> everyNameIn(const QString &folder);

// How the folder treats letter case, asked the way a case-only rename asks it, with a name
// the folder holds.
CaseRule caseRuleOf(const QString &folder, const QString &existingName);

// The longest name a folder takes, and what its file system counts: the bytes of the encoded
// name on most POSIX file systems, UTF-16 code units on the FAT family, NTFS and on Windows.
// Unknown where the file system is not known to say either, a FUSE one for instance.
struct NameLimit
{
    enum class Count
    {
        Unknown,
        Bytes,
        CodeUnits,
    };
    Count count = Count::Unknown;
    qsizetype longest = 0;
};
NameLimit nameLimitOf(const QString &folder);

// Why no item of a folder can be renamed, as a rename's system call would say it, in the
// platform's error code (0 for nothing in the way, or where it cannot be told): a read-only
// volume, said before any name is looked at, and no right to change the folder, said once the
// new name is found free.
struct RenameBlocker
{
    int readOnlyVolume = 0;
    int noRight = 0;
};
RenameBlocker renameBlockerOf(const QString &folder);

// The error a rename of oldPath to newPath (newName its own name, in a folder of that limit and
// blocker) would fail with before any item is looked at: a name no file name can carry, a
// read-only volume, or a name longer than the folder takes, in the order the platform finds
// them. Nothing where the rename gets that far.
std::optional<RuntimeError> knownRenameFault(const NameLimit &limit, const RenameBlocker &blocker,
                                             const QString &oldPath, const QString &newPath,
                                             QStringView newName);

// True when path, its last part not followed, is the very folder whose full path is folder.
bool isSameFolderItem(const QString &path, const QString &folder);

// Whether two spellings of a folder's path that differ in case name one folder here.
bool folderPathsIgnoreCase();

} // namespace runtime
