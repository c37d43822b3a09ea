// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace runtime::posix {

// Whether some item of a folder answers to a name, as the file system says now: EEXIST when
// one does, 0 when none does, otherwise the errno that kept it from telling. path resolves
// relative to folderFd (AT_FDCWD for the working directory). The answer never comes from a look-up
// that the kernel kept, so a spelling that was looked up a moment ago and has since lost its item
// (as the case probe's is, on a file system that ignores case) is free.
int checkNameTaken(int folderFd, const char *path);

} // namespace runtime::posix
