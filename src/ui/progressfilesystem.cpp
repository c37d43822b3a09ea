#include "progressfilesystem.h"

#include "runprogress.h"

namespace ui {

ProgressFileSystem::ProgressFileSystem(runtime::FileSystem &files, RunProgress &progress)
    : m_files(files), m_progress(progress)
{
}

void ProgressFileSystem::SetWorkingDirectory(const QString &path)
{
    m_files.SetWorkingDirectory(path);
}

QString ProgressFileSystem::GetWorkingDirectory()
{
    return m_files.GetWorkingDirectory();
}

QString ProgressFileSystem::FindFirstEntry(const QString &pattern, int attributes)
{
    return counted(m_files.FindFirstEntry(pattern, attributes));
}

QString ProgressFileSystem::FindNextEntry()
{
    return counted(m_files.FindNextEntry());
}

void ProgressFileSystem::RenameItem(const QString &oldName, const QString &newName)
{
    m_files.RenameItem(oldName, newName);
}

bool ProgressFileSystem::IsOwnExecutable(const QString &bareName)
{
    return m_files.IsOwnExecutable(bareName);
}

bool ProgressFileSystem::IsWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    return m_files.IsWorkingDirectory(path, workingDirectory);
}

QString ProgressFileSystem::counted(QString name)
{
    if (name.isEmpty())
        m_progress.filesEnded();
    else
        m_progress.fileReached();
    return name;
}

} // namespace ui
