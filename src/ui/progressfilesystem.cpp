/*
 * Hands each file operation to the wrapped file system and tells the progress how the enumeration
 * goes. Both find calls pass their result through counted(), which takes an empty name as the end
 * of the files. Two matches thus give two fileReached calls and then, on the next find,
 * filesEnded.
 */
#include "ui/progressfilesystem.h"

#include "ui/runprogress.h"

namespace ui {

ProgressFileSystem::ProgressFileSystem(runtime::FileSystem &files, RunProgress &progress)
    : m_files(files), m_progress(progress)
{
}

void ProgressFileSystem::setWorkingDirectory(const QString &path)
{
    m_files.setWorkingDirectory(path);
}

QString ProgressFileSystem::workingDirectory()
{
    return m_files.workingDirectory();
}

// With no match at all, the first call already returns an empty name, and filesEnded is reported
// without a file before it.
QString ProgressFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    return counted(m_files.findFirstEntry(pattern, attributes));
}

QString ProgressFileSystem::findNextEntry()
{
    return counted(m_files.findNextEntry());
}

void ProgressFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    m_files.renameItem(oldName, newName);
}

bool ProgressFileSystem::isOwnExecutable(const QString &bareName)
{
    return m_files.isOwnExecutable(bareName);
}

bool ProgressFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    return m_files.isWorkingDirectory(path, workingDirectory);
}

// Runs only after the wrapped call has returned, so a find that throws counts nothing.
QString ProgressFileSystem::counted(QString name)
{
    if (name.isEmpty())
        m_progress.filesEnded();
    else
        m_progress.fileReached();
    return name;
}

} // namespace ui
