// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/forwardingfilesystem.h"
#include "runtime/runtimeerror.h"

#include <QString>

#include <optional>

namespace terminal {

class ProgressLine;

// What became of the items of a run.
struct RunCounts
{
    qint64 renamed = 0;
    qint64 unchanged = 0; // already in the case asked for
    qint64 kept = 0;      // the program's own file, the working folder
    qint64 failed = 0;    // failed steps, one for each report

    RunCounts &operator+=(const RunCounts &other);
};

// A failed file operation, as the run gave it: the names are exactly its arguments.
struct FileFailure
{
    runtime::RuntimeError error;
    QString oldName; // empty where the operation was no rename
    QString newName;
};

// Watches the run's file operations on the way through, so that a failure reported by the
// error trap, which shows only its number, can be told with the item's names and the reason,
// and so that every item's outcome is counted. Changes nothing that passes.
class OutcomeRecorder : public runtime::ForwardingFileSystem
{
public:
    OutcomeRecorder(runtime::FileSystem &files, ProgressLine &progress);

    void setWorkingDirectory(const QString &path) override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;

    // A failure of the run's other inputs, told the same way.
    void noteFailure(const runtime::RuntimeError &error);
    // The latest failure of a file operation, given once.
    std::optional<FileFailure> takeFailure();

    // Files the enumeration gave, and renames asked for in each pass: an item of a pass that
    // was never given to a rename was kept.
    qint64 filesGiven() const { return m_filesGiven; }
    qint64 fileRenames() const { return m_fileRenames; }
    qint64 folderRenames() const { return m_folderRenames; }
    // Renamed and unchanged items; the rest is counted by who knows the passes.
    const RunCounts &counts() const { return m_counts; }

private:
    QString given(QString name);

    ProgressLine &m_progress;
    std::optional<FileFailure> m_failure;
    qint64 m_filesGiven = 0;
    qint64 m_fileRenames = 0;
    qint64 m_folderRenames = 0;
    RunCounts m_counts;
};

} // namespace terminal
