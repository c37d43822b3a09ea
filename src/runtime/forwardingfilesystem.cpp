// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/forwardingfilesystem.h"

namespace runtime {

// The calls here reach m_files through a reference taken at construction, so that file system must
// outlive this object.
void ForwardingFileSystem::beginRun(const ListedFolder &folder)
{
    m_files.beginRun(folder);
}

void ForwardingFileSystem::endRun()
{
    m_files.endRun();
}

void ForwardingFileSystem::setWorkingDirectory(const QString &path)
{
    m_files.setWorkingDirectory(path);
}

QString ForwardingFileSystem::workingDirectory()
{
    return m_files.workingDirectory();
}

QString ForwardingFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    return m_files.findFirstEntry(pattern, attributes);
}

// The snapshot being walked belongs to m_files, so findFirstEntry and findNextEntry must reach the
// same one.
QString ForwardingFileSystem::findNextEntry()
{
    return m_files.findNextEntry();
}

// Nothing is caught here: a RuntimeError, 58 for a name already taken among them, reaches the
// caller as thrown.
void ForwardingFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    m_files.renameItem(oldName, newName);
}

bool ForwardingFileSystem::isOwnExecutable(const QString &bareName)
{
    return m_files.isOwnExecutable(bareName);
}

bool ForwardingFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    return m_files.isWorkingDirectory(path, workingDirectory);
}

} // namespace runtime
