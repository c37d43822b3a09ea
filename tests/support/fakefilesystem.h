// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/filesystem.h"
#include "support/fakecalllog.h"

#include <QMap>
#include <QSet>
#include <QStringList>

// An in-memory folder tree behind the run's file operations. Names are looked up with regard
// to case, as on Linux, and a rename never replaces another item (error 58). Every call is
// recorded in the log before it acts, so a planned fault stops it before any effect.
class FakeFileSystem : public runtime::FileSystem
{
public:
    explicit FakeFileSystem(FakeCallLog &log);

    // Full paths with '/' separators; the parent folders must exist already.
    void addFolder(const QString &path);
    void addFile(const QString &path);
    // A folder path that names the same folder as target, as a symbolic link does: paths
    // below it resolve below target.
    void addLink(const QString &path, const QString &target);
    // Bare names that isOwnExecutable answers true for.
    void setOwnExecutables(const QStringList &bareNames);
    // The working directory's text as the process had it before the run; not recorded. It
    // need not name an item of the tree.
    void setInitialWorkingDirectory(const QString &path);

    bool exists(const QString &path) const { return m_items.contains(path); }
    // Full paths of the immediate subfolders, sorted.
    QStringList subfoldersOf(const QString &folder) const;
    // "old -> new" for every rename that took effect, as the caller spelt them.
    const QStringList &renames() const { return m_renames; }
    const QString &presentWorkingDirectory() const { return m_workingDirectory; }

    // The folder the run was begun over, as it was handed in.
    const runtime::ListedFolder &runFolder() const { return m_runFolder; }

    void beginRun(const runtime::ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

private:
    enum class Kind
    {
        File,
        Folder,
    };

    QString resolve(const QString &name) const;
    static QString parentOf(const QString &path);
    static QString nameOf(const QString &path);

    FakeCallLog &m_log;
    QMap<QString, Kind> m_items;
    QMap<QString, QString> m_links;
    QSet<QString> m_ownExecutables;
    QString m_workingDirectory = QStringLiteral("/");
    QStringList m_snapshot;
    qsizetype m_nextEntry = 0;
    QStringList m_renames;
    runtime::ListedFolder m_runFolder;
};
