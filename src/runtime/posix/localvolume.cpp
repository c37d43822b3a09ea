// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/localvolume.h"

#if defined(__linux__)
#include <sys/vfs.h>
#endif

namespace runtime::posix {

// Compares the type fstatfs reports with three known numbers; off Linux the answer is no.
bool isInPlaceLocalVolume(int descriptor)
{
#if defined(__linux__)
    // ext2 and ext3 share this number with ext4, so they pass too.
    constexpr long Ext = 0xEF53;
    constexpr long Xfs = 0x58465342;
    constexpr long Tmpfs = 0x01021994;
    struct statfs volume;
    // A failed call counts as no.
    if (::fstatfs(descriptor, &volume) != 0)
        return false;
    const long type = long(volume.f_type);
    return type == Ext || type == Xfs || type == Tmpfs;
#else
    static_cast<void>(descriptor);
    return false;
#endif
}

} // namespace runtime::posix
