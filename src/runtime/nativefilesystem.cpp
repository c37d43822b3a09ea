// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativefilesystem.h"

#include "runtime/folderentries.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"

namespace runtime {

// The members that are the same on every platform; the others live in the platform folders.

void NativeFileSystem::beginRun()
{
    ++m_runsBegun;
}

QString NativeFileSystem::workingDirectory()
{
    return currentWorkingDirectory();
}

QString NativeFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    if (pattern != QLatin1String("*.*") || attributes != 0) {
        throw RuntimeError(errors::InvalidProcedureCall,
                           QStringLiteral("Invalid procedure call: only the pattern \"*.*\" with "
                                          "attributes 0 can be enumerated, not \"%1\" with %2")
                               .arg(pattern)
                               .arg(attributes));
    }
    return m_entries.start(listFolder(QStringLiteral("."), EntryKind::PlainFile));
}

QString NativeFileSystem::findNextEntry()
{
    return m_entries.next();
}

} // namespace runtime
