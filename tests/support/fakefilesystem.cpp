// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakefilesystem.h"

#include "runtime/runtimeerror.h"

// Holds the tree as a sorted map from full path to kind, with no node objects: parents, children
// and names are all worked out from the path text. Tests build the tree through the unrecorded add
// and set methods; the run then uses the overridden ones, which are logged. Listing takes a
// snapshot of the working directory's files, and a rename rewrites the keys of an item and
// everything below it.
FakeFileSystem::FakeFileSystem(FakeCallLog &log) : m_log(log)
{
    // The root must be there first, since the asserts in addFolder and addFile look for "/" as the
    // parent of an item such as "/a".
    m_items.insert(QStringLiteral("/"), Kind::Folder);
}

void FakeFileSystem::addFolder(const QString &path)
{
    Q_ASSERT(m_items.contains(parentOf(path)) && m_items.value(parentOf(path)) == Kind::Folder);
    m_items.insert(path, Kind::Folder);
}

void FakeFileSystem::addFile(const QString &path)
{
    Q_ASSERT(m_items.contains(parentOf(path)) && m_items.value(parentOf(path)) == Kind::Folder);
    m_items.insert(path, Kind::File);
}

void FakeFileSystem::setOwnExecutables(const QStringList &bareNames)
{
    m_ownExecutables = QSet<QString>(bareNames.begin(), bareNames.end());
}

void FakeFileSystem::setInitialWorkingDirectory(const QString &path)
{
    // Unlike setWorkingDirectory, this neither logs nor checks the path.
    m_workingDirectory = path;
}

QStringList FakeFileSystem::subfoldersOf(const QString &folder) const
{
    QStringList found;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // The root is its own parent by parentOf, so without the key comparison it would be listed
        // as its own subfolder. The sorted result comes from the map's key order.
        if (it.value() == Kind::Folder && it.key() != folder && parentOf(it.key()) == folder)
            found.append(it.key());
    }
    return found;
}

void FakeFileSystem::beginRun(const runtime::ListedFolder &folder)
{
    m_log.record(QStringLiteral("beginRun"), {folder.path});
    m_runFolder = folder;
}

void FakeFileSystem::endRun()
{
    m_log.record(QStringLiteral("endRun"));
}

void FakeFileSystem::setWorkingDirectory(const QString &path)
{
    m_log.record(QStringLiteral("setWorkingDirectory"), {path});
    // The path is looked up as it stands; links and relative names are not resolved here.
    if (!m_items.contains(path) || m_items.value(path) != Kind::Folder)
        throw runtime::RuntimeError(runtime::errors::PathNotFound,
                                    path + QStringLiteral(" is not a folder."));
    m_workingDirectory = path;
}

QString FakeFileSystem::workingDirectory()
{
    m_log.record(QStringLiteral("workingDirectory"));
    return m_workingDirectory;
}

QString FakeFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    m_log.record(QStringLiteral("findFirstEntry"), {pattern, QString::number(attributes)});
    // The names are copied before the first is given out, so renames made between findNextEntry
    // calls neither add, drop nor repeat an entry. Pattern and attributes are only logged; the
    // listing takes the files directly in the working directory whose names do not begin with a
    // dot.
    m_snapshot.clear();
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const QString name = nameOf(it.key());
        if (it.value() == Kind::File && parentOf(it.key()) == m_workingDirectory &&
            !name.startsWith(u'.'))
            m_snapshot.append(name);
    }
    m_nextEntry = 0;
    return m_snapshot.isEmpty() ? QString() : m_snapshot.at(m_nextEntry++);
}

QString FakeFileSystem::findNextEntry()
{
    m_log.record(QStringLiteral("findNextEntry"));
    return m_nextEntry < m_snapshot.size() ? m_snapshot.at(m_nextEntry++) : QString();
}

void FakeFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    m_log.record(QStringLiteral("renameItem"), {oldName, newName});
    const QString from = resolve(oldName);
    const QString to = resolve(newName);
    if (!m_items.contains(from))
        throw runtime::RuntimeError(runtime::errors::FileNotFound,
                                    from + QStringLiteral(" does not exist."));
    // Renaming to the very same path succeeds without effect and is left out of renames(). This
    // must come before the next check, which would otherwise find the item itself and report that
    // it exists. A change of case gives a different key and goes on.
    if (from == to)
        return;
    if (m_items.contains(to))
        throw runtime::RuntimeError(runtime::errors::FileAlreadyExists,
                                    to + QStringLiteral(" exists."));
    if (!m_items.contains(parentOf(to)))
        throw runtime::RuntimeError(runtime::errors::PathNotFound,
                                    parentOf(to) + QStringLiteral(" does not exist."));
    // Moved items wait in a map of their own, so the loop cannot meet keys it has just made. For
    // "/a" to "/b", the key "/a/x" keeps its tail "/x" and becomes "/b/x"; the slash in the test
    // leaves a neighbour such as "/ab" alone.
    QMap<QString, Kind> moved;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it.key() == from || it.key().startsWith(from + u'/')) {
            moved.insert(to + it.key().mid(from.size()), it.value());
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    m_items.insert(moved);
    m_renames.append(oldName + QStringLiteral(" -> ") + newName);
}

bool FakeFileSystem::isOwnExecutable(const QString &bareName)
{
    m_log.record(QStringLiteral("isOwnExecutable"), {bareName});
    return m_ownExecutables.contains(bareName);
}

bool FakeFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    m_log.record(QStringLiteral("isWorkingDirectory"), {path});
    Q_UNUSED(workingDirectory);
    return resolve(path) == m_workingDirectory;
}

void FakeFileSystem::addLink(const QString &path, const QString &target)
{
    m_links.insert(path, target);
}

QString FakeFileSystem::resolve(const QString &name) const
{
    if (name.startsWith(u'/')) {
        // With a link from "/l" to "/t", "/l/x" becomes "/t/x". The first matching link in key
        // order is applied once, and its result is not resolved again.
        for (auto it = m_links.cbegin(); it != m_links.cend(); ++it) {
            if (name.startsWith(it.key() + u'/'))
                return it.value() + name.mid(it.key().size());
        }
        return name;
    }
    // The root already ends in a slash, so it gets a case of its own to avoid "//name".
    return m_workingDirectory == u"/" ? u'/' + name : m_workingDirectory + u'/' + name;
}

QString FakeFileSystem::parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a". A slash at 0, as in "/a", or none at all gives the root.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString FakeFileSystem::nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}
