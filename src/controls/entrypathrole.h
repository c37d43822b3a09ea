// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

namespace controls {

// The role under which a row of the folder list or the file list gives the full path of the
// item it names. A row number names whatever the list shows there now; the path names the
// same item whatever the list has been re-read or scrolled to since.
inline constexpr int EntryPathRole = Qt::UserRole + 2;

} // namespace controls
