// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/outcomerecorder.h"

#include "terminal/progressline.h"

#include <utility>

namespace terminal {

// Forwards file operations to the wrapped file system and notes what came of them. Each override
// that catches a RuntimeError stores it and rethrows it, so the caller still sees the failure. One
// slot holds the latest failure: a newer one overwrites it, and takeFailure empties it. Of the
// RunCounts fields, only renamed and unchanged are raised here.
RunCounts &RunCounts::operator+=(const RunCounts &other)
{
    renamed += other.renamed;
    unchanged += other.unchanged;
    kept += other.kept;
    failed += other.failed;
    return *this;
}

OutcomeRecorder::OutcomeRecorder(runtime::FileSystem &files, ProgressLine &progress)
    : ForwardingFileSystem(files), m_progress(progress)
{
}

void OutcomeRecorder::setWorkingDirectory(const QString &path)
{
    try {
        ForwardingFileSystem::setWorkingDirectory(path);
    } catch (const runtime::RuntimeError &error) {
        noteFailure(error);
        throw;
    }
}

QString OutcomeRecorder::given(QString name)
{
    // An empty name marks the end of the enumeration, not a file.
    if (!name.isEmpty())
        ++m_filesGiven;
    return name;
}

QString OutcomeRecorder::findFirstEntry(const QString &pattern, int attributes)
{
    try {
        return given(ForwardingFileSystem::findFirstEntry(pattern, attributes));
    } catch (const runtime::RuntimeError &error) {
        noteFailure(error);
        throw;
    }
}

QString OutcomeRecorder::findNextEntry()
{
    try {
        return given(ForwardingFileSystem::findNextEntry());
    } catch (const runtime::RuntimeError &error) {
        noteFailure(error);
        throw;
    }
}

// The file pass renames bare names, the folder pass full paths.
void OutcomeRecorder::renameItem(const QString &oldName, const QString &newName)
{
    // Counted before the attempt, so a rename that fails still counts as asked for and its item is
    // not mistaken for a kept one.
    ++(oldName.contains(QLatin1Char('/')) ? m_folderRenames : m_fileRenames);
    m_progress.itemHandled();
    try {
        ForwardingFileSystem::renameItem(oldName, newName);
    } catch (const runtime::RuntimeError &error) {
        m_failure = FileFailure{error, oldName, newName};
        throw;
    }
    // Reached only when the rename did not throw. The comparison is exact: "A.txt" to "a.txt" is
    // renamed, "a.txt" to "a.txt" unchanged.
    ++(oldName == newName ? m_counts.unchanged : m_counts.renamed);
}

void OutcomeRecorder::noteFailure(const runtime::RuntimeError &error)
{
    m_failure = FileFailure{error, QString(), QString()};
}

std::optional<FileFailure> OutcomeRecorder::takeFailure()
{
    // Moving out of an optional would leave it engaged, so the slot is reset explicitly.
    return std::exchange(m_failure, std::nullopt);
}

} // namespace terminal
