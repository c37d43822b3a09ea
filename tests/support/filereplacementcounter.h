// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Counts how often a whole new file is put in place under the file's name, which is how the
// settings store writes: renamed over the old file, or linked in where there was none. It
// watches the file's folder, so the count does not depend on timestamps or on inode numbers,
// which the file system may hand out again. Linux only (inotify); elsewhere isWatching() is
// false.
class FileReplacementCounter
{
public:
    // The folder must exist.
    explicit FileReplacementCounter(const QString &filePath);
    ~FileReplacementCounter();
    FileReplacementCounter(const FileReplacementCounter &) = delete;
    FileReplacementCounter &operator=(const FileReplacementCounter &) = delete;

    bool isWatching() const { return m_watch >= 0; }
    // The files put in place since construction.
    int count();

private:
    int m_descriptor = -1;
    int m_watch = -1;
    QByteArray m_name;
    int m_count = 0;
};
