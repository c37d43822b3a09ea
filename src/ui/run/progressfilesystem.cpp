// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/progressfilesystem.h"

#include "ui/run/runprogress.h"

namespace ui {

// Both enumeration calls pass their result through counted(), which reports it to the progress and
// hands it on unchanged.
ProgressFileSystem::ProgressFileSystem(runtime::FileSystem &files, RunProgress &progress)
    : ForwardingFileSystem(files), m_progress(progress)
{
}

QString ProgressFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    return counted(m_files.findFirstEntry(pattern, attributes));
}

QString ProgressFileSystem::findNextEntry()
{
    return counted(m_files.findNextEntry());
}

QString ProgressFileSystem::counted(QString name)
{
    // Empty text ends the enumeration and sets the total to the files reached: with 12 planned and
    // 9 reached, it becomes 9.
    if (name.isEmpty())
        m_progress.filesEnded();
    else
        m_progress.fileReached();
    return name;
}

} // namespace ui
