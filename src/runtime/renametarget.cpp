// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/renametarget.h"

#include "runtime/casemap.h"
#include "runtime/dotname.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"

namespace runtime {

namespace {

// Cuts each path after its last '/' and reduces a pair of paths to one folder and two names,
// refusing pairs that span folders or lack a usable name. renameToMake checks through
// resolveRenameTarget and adds the cases where nothing would change. The resulting parts are views
// into the caller's strings.
struct SplitPath
{
    QStringView folder;
    QStringView name;
};

SplitPath splitPath(const QString &path)
{
    // Without a '/', lastIndexOf gives -1, so the name starts at 0 and the folder is empty. "/x/a"
    // splits into "/x/" and "a", while "/x/" leaves an empty name.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const QStringView whole(path);
    return {whole.left(nameStart), whole.mid(nameStart)};
}

bool isItemName(QStringView name)
{
    return !name.isEmpty() && !isDotName(name);
}

} // namespace

QString cannotRenameText(const QString &oldPath, const QString &newPath)
{
    return QStringLiteral("Cannot rename %1 to %2").arg(quotedName(oldPath), quotedName(newPath));
}

bool equalIgnoringCase(const QString &a, const QString &b)
{
    // Both directions: some letters share an upper-case form but not a lower-case one.
    return toLowerCase(a) == toLowerCase(b) || toUpperCase(a) == toUpperCase(b);
}

bool sameOwnName(QStringView a, QStringView b)
{
    const QStringView ownA = a.mid(a.lastIndexOf(u'/') + 1);
    const QStringView ownB = b.mid(b.lastIndexOf(u'/') + 1);
    // The case forms keep the length, so names of different lengths never match.
    if (ownA.size() != ownB.size())
        return false;
    return ownA == ownB || equalIgnoringCase(ownA.toString(), ownB.toString());
}

RenameTarget resolveRenameTarget(const QString &oldPath, const QString &newPath)
{
    const SplitPath oldParts = splitPath(oldPath);
    const SplitPath newParts = splitPath(newPath);
    // The exact compare comes first, so equal folders need no string copies.
    if (oldParts.folder != newParts.folder &&
        !equalIgnoringCase(oldParts.folder.toString(), newParts.folder.toString())) {
        throw RuntimeError(errors::InvalidProcedureCall,
                           cannotRenameText(oldPath, newPath) +
                               QStringLiteral(": the new name is in another folder"));
    }
    // Checked after the folders, so a pair wrong in both ways reports error 5, not 52.
    if (!isItemName(oldParts.name) || !isItemName(newParts.name)) {
        throw RuntimeError(errors::BadFileName, cannotRenameText(oldPath, newPath) +
                                                    QStringLiteral(": that is not an item's name"));
    }
    return {oldParts.folder, oldParts.name, newParts.name};
}

std::optional<RenameTarget> renameToMake(const QString &oldPath, const QString &newPath)
{
    // Identical paths return before any check, so even two equal paths ending in '/' do not throw.
    if (oldPath == newPath)
        return std::nullopt;
    const RenameTarget target = resolveRenameTarget(oldPath, newPath);
    // The paths can still differ in the folder's case alone: "/Dir/a" to "/dir/a" leaves nothing
    // to rename.
    if (target.oldName == target.newName)
        return std::nullopt;
    return target;
}

} // namespace runtime
