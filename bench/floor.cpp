// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "floor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace bench {

void renameFloor(const std::vector<QByteArray> &oldNames, const std::vector<QByteArray> &newNames,
                 bool noReplace)
{
    for (size_t i = 0; i < oldNames.size(); ++i) {
        // A name already in the target case needs no rename, in the run as here.
        if (oldNames[i] == newNames[i])
            continue;
        if (syscall(SYS_renameat2, AT_FDCWD, oldNames[i].constData(), AT_FDCWD,
                    newNames[i].constData(), noReplace ? RENAME_NOREPLACE : 0) != 0) {
            std::fprintf(stderr, "floor: rename of %s failed: %s\n", oldNames[i].constData(),
                         std::strerror(errno));
            std::exit(2);
        }
    }
}

} // namespace bench
