// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ownexecutable.h"

#include "runtime/nativeplatform.h"
#include "runtime/renametarget.h"

namespace runtime {

OwnExecutable::OwnExecutable()
{
    const QString executable = ownExecutablePath();
    const qsizetype slash = executable.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        // A root keeps its separator, as the working directory's path does: "/" or "C:/".
        const bool root = slash == 0 || (slash == 2 && executable[1] == QLatin1Char(':'));
        m_folder = executable.left(root ? slash + 1 : slash);
        m_name = executable.mid(slash + 1);
    }
}

// The case forms keep the length, so names of different lengths never match.
bool OwnExecutable::hasName(const QString &bareName) const
{
    if (m_name.isEmpty() || bareName.size() != m_name.size())
        return false;
    return bareName == m_name || equalIgnoringCase(bareName, m_name);
}

bool OwnExecutable::isFolder(const QString &folder, bool pathsIgnoreCase) const
{
    return folder == m_folder || (pathsIgnoreCase && equalIgnoringCase(folder, m_folder));
}

} // namespace runtime
