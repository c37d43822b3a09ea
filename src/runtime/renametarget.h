// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace runtime {

// What a rename changes: the last part of the path, within the folder that the old path names.
// The parts view the two paths given to resolveRenameTarget, which must outlive them.
struct RenameTarget
{
    QStringView folder; // empty (the working directory) or ending with '/'
    QStringView oldName;
    QStringView newName;
};

// Old and new are both bare names or both full paths of one folder. A new path whose folder
// part differs from the old one's in letter case only (as it does when a whole path is
// converted) keeps the old folder part: only the item's own name takes the new spelling,
// which is what case-insensitive lookup gives, and on a file system that tells case apart the
// converted folder part would name another folder or none. Throws error 5 when the folders
// differ otherwise, and error 52 for a name that is empty, "." or "..".
RenameTarget resolveRenameTarget(const QString &oldPath, const QString &newPath);

// The rename to make, or nothing when the new path names the item exactly as it is named
// already. Throws as resolveRenameTarget does.
std::optional<RenameTarget> renameToMake(const QString &oldPath, const QString &newPath);

// The start of every description of a failed rename: Cannot rename "old" to "new".
QString cannotRenameText(const QString &oldPath, const QString &newPath);

// True when the two texts are one name in different letter case.
bool equalIgnoringCase(const QString &a, const QString &b);

// True when the last parts of the two paths (after the last '/') are one name, letter case
// aside. Costs a compare of lengths for most pairs.
bool sameOwnName(QStringView a, QStringView b);

} // namespace runtime
