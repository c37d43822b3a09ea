#pragma once

#include "runtime/filesystem.h"

namespace ui {

class RunProgress;

// The file operations of one Set Case run, passed through unchanged, with each name the
// enumeration gives counted as a file reached. Counting here keeps the run free of anything
// that only the window needs.
class ProgressFileSystem : public runtime::FileSystem
{
public:
    ProgressFileSystem(runtime::FileSystem &files, RunProgress &progress);

    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

private:
    QString counted(QString name);

    runtime::FileSystem &m_files;
    RunProgress &m_progress;
};

} // namespace ui
