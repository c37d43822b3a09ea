// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime::posix {

// Whether the descriptor's file system is ext4, XFS or tmpfs: local ones whose entries carry the
// very inode numbers their items have, and that write room set aside for a file in place, so
// that filling it through a mapping never needs space it does not have. FUSE volumes, overlays,
// network shares and copy-on-write file systems need do neither. Only Linux says.
bool isInPlaceLocalVolume(int descriptor);

} // namespace runtime::posix
