// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/forwardingfilesystem.h"

namespace ui {

class RunProgress;

// The file operations of one Set Case run, passed through unchanged, with each name the
// enumeration gives counted as a file reached. Counting here keeps the run free of anything
// that only the window needs.
class ProgressFileSystem : public runtime::ForwardingFileSystem
{
public:
    ProgressFileSystem(runtime::FileSystem &files, RunProgress &progress);

    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;

private:
    QString counted(QString name);

    RunProgress &m_progress;
};

} // namespace ui
