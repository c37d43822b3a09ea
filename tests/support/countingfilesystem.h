#pragma once

#include "runtime/filesystem.h"

#include <QStringList>

#include <functional>

// Passes every file operation to the real one and keeps count of the calls that matter for a
// run's cost: enumerations started and renames, with the old name of each rename in order.
// onRename runs after each rename that succeeded, with the number of renames so far.
class CountingFileSystem : public runtime::FileSystem
{
public:
    explicit CountingFileSystem(runtime::FileSystem &files) : m_files(files) {}

    void setWorkingDirectory(const QString &path) override { m_files.setWorkingDirectory(path); }
    QString workingDirectory() override { return m_files.workingDirectory(); }
    QString findFirstEntry(const QString &pattern, int attributes) override
    {
        ++enumerations;
        return m_files.findFirstEntry(pattern, attributes);
    }
    QString findNextEntry() override { return m_files.findNextEntry(); }
    void renameItem(const QString &oldName, const QString &newName) override
    {
        renamed << oldName;
        m_files.renameItem(oldName, newName);
        if (onRename)
            onRename(renamed.size());
    }
    bool isOwnExecutable(const QString &bareName) override
    {
        return m_files.isOwnExecutable(bareName);
    }
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override
    {
        return m_files.isWorkingDirectory(path, workingDirectory);
    }

    int enumerations = 0;
    QStringList renamed;
    std::function<void(qsizetype)> onRename;

private:
    runtime::FileSystem &m_files;
};
