// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "floor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace bench {

namespace {

void renameOne(const QByteArray &oldName, const QByteArray &newName, bool noReplace)
{
    // With the flag, the kernel fails with EEXIST when another item holds the new name; with 0 it
    // replaces that item, as a plain rename does.
    if (syscall(SYS_renameat2, AT_FDCWD, oldName.constData(), AT_FDCWD, newName.constData(),
                noReplace ? RENAME_NOREPLACE : 0) != 0) {
        std::fprintf(stderr, "floor: rename of %s failed: %s\n", oldName.constData(),
                     std::strerror(errno));
        std::exit(2);
    }
}

} // namespace

// The two lists pair up by index and only oldNames bounds the loop, so newNames must be at least
// as long.
void renameFloor(const std::vector<QByteArray> &oldNames, const std::vector<QByteArray> &newNames,
                 bool noReplace)
{
    for (size_t i = 0; i < oldNames.size(); ++i) {
        // A name already in the target case needs no rename, in the run as here.
        if (oldNames[i] != newNames[i])
            renameOne(oldNames[i], newNames[i], noReplace);
    }
}

void lookAndRenameFloor(const std::vector<QByteArray> &oldNames,
                        const std::vector<QByteArray> &newNames)
{
    for (size_t i = 0; i < oldNames.size(); ++i) {
        struct stat status;
        // Not following links makes this look at the link itself, so a dangling link still passes.
        if (::fstatat(AT_FDCWD, oldNames[i].constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            std::fprintf(stderr, "floor: look at %s failed: %s\n", oldNames[i].constData(),
                         std::strerror(errno));
            std::exit(2);
        }
        // The look above is made even when the names are equal: such an item costs one system
        // call, a renamed one two.
        if (oldNames[i] != newNames[i])
            renameOne(oldNames[i], newNames[i], true);
    }
}

} // namespace bench
