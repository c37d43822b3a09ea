// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/foldertree.h"

#include "runtime/folderentries.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <utility>

namespace runtime {

namespace {

// The length of the part of a clean absolute path that no parent folder can take away: "/",
// a drive "C:/", or a share "//server/share".
qsizetype rootLength(const QString &path)
{
    // For "//server/share/a" the second search finds the '/' at 14, so the root is the 14
    // characters of "//server/share"; with no folder after the share, the whole path is the root.
    if (path.startsWith(QLatin1String("//"))) {
        const qsizetype shareEnd = path.indexOf(QLatin1Char('/'), 2);
        if (shareEnd < 0)
            return path.size();
        const qsizetype end = path.indexOf(QLatin1Char('/'), shareEnd + 1);
        return end < 0 ? path.size() : end;
    }
    if (path.size() >= 3 && path[1] == QLatin1Char(':') && path[2] == QLatin1Char('/'))
        return 3;
    // 0 marks a relative path, which absoluteCleanPath and the listing constructor test for.
    return path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

// The path itself first, then each parent, the root last.
QStringList ancestorsOf(const QString &path)
{
    QStringList ancestors{path};
    const qsizetype root = rootLength(path);
    QString current = path;
    // Each pass shortens current, so the loop ends at the root. "/a/b" gives "/a/b", "/a", "/"; a
    // root alone gives just itself.
    while (current.size() > root) {
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        // The last '/' can belong to the root itself: in "C:/x" it is at 2 while the root is 3
        // long, and cutting there would leave "C:", which is no longer the drive's root.
        if (slash < root)
            current.truncate(root);
        else
            current.truncate(std::max(slash, root));
        ancestors.append(current);
    }
    return ancestors;
}

QString absoluteCleanPath(const QString &path)
{
    QString absolute = path;
    if (rootLength(path) == 0)
        absolute = joinPath(currentWorkingDirectory(), path);
    return QDir::cleanPath(absolute);
}

} // namespace

FolderTree::FolderTree() : FolderTree(currentWorkingDirectory()) {}

FolderTree::FolderTree(const QString &path) : FolderTree(path, std::make_shared<NameOrder>()) {}

FolderTree::FolderTree(const QString &path, std::shared_ptr<const NameOrder> order)
    : m_order(std::move(order))
{
    setPath(path);
}

FolderTree::FolderTree(const QString &path, FolderListing listing,
                       std::shared_ptr<const NameOrder> order)
    : m_order(std::move(order))
{
    if (rootLength(path) == 0 || QDir::cleanPath(path) != path)
        setPath(path);
    else
        show(path, std::move(listing));
}

// The folder is read before show touches a member, so a throw from readFolder leaves the list as
// it was.
void FolderTree::setPath(const QString &path)
{
    const QString cleanPath = absoluteCleanPath(path);
    show(cleanPath, readFolder(cleanPath, EntryKind::Folder));
}

// Ancestors and subfolders are worked out from the same cleaned path, which keeps positive and
// negative indices about one folder. The listing is taken by value because its names are sorted in
// place.
void FolderTree::show(const QString &cleanPath, FolderListing listing)
{
    std::vector<QString> &names = listing.names;
    m_order->sort(names);
    QStringList subfolders;
    subfolders.reserve(qsizetype(names.size()));
    for (const QString &name : names)
        subfolders.append(joinPath(cleanPath, name));

    m_path = cleanPath;
    m_identity = listing.folder;
    m_throughLink = listing.throughLink;
    m_ancestors = ancestorsOf(cleanPath);
    m_subfolders = std::move(subfolders);
}

void FolderTree::refresh()
{
    // The argument is a reference to m_path itself; setPath works on a cleaned copy, so show can
    // assign m_path without changing the text it is reading.
    setPath(m_path);
}

qint16 FolderTree::subfolderCount() const
{
    // 32767 subfolders still fit; 32768 would wrap to a negative count in the cast below, so they
    // throw instead.
    if (m_subfolders.size() > std::numeric_limits<qint16>::max()) {
        throw RuntimeError(errors::Overflow,
                           QStringLiteral("Overflow: folder %1 holds %2 subfolders, more than "
                                          "the folder list can count")
                               .arg(QDir::toNativeSeparators(m_path))
                               .arg(m_subfolders.size()));
    }
    return qint16(m_subfolders.size());
}

QString FolderTree::entry(qint16 index) const
{
    if (index >= 0 && index < m_subfolders.size())
        return m_subfolders[index];
    // Index -1 becomes position 0 and -3 position 2; with "/a/b" open, -3 is "/" and -4 falls
    // through to the error.
    if (index < 0 && -qsizetype(index) <= m_ancestors.size())
        return m_ancestors[-qsizetype(index) - 1];
    throw RuntimeError(errors::InvalidPropertyArrayIndex,
                       QStringLiteral("Invalid property array index: the folder list has no "
                                      "entry %1")
                           .arg(index));
}

} // namespace runtime
