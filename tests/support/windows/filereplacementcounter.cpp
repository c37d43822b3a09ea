// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/filereplacementcounter.h"

#include <QFile>
#include <QFileInfo>

// Windows has no inotify: the counter watches nothing, and the suites skip the cases that
// count replacements.
FileReplacementCounter::FileReplacementCounter(const QString &filePath)
    : m_name(QFile::encodeName(QFileInfo(filePath).fileName()))
{
}

FileReplacementCounter::~FileReplacementCounter() = default;

int FileReplacementCounter::count()
{
    return m_count;
}
