// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// The running program's own file, split once into its folder and its name, so that asking
// whether an item is it costs a name compare per item.
class OwnExecutable
{
public:
    OwnExecutable();

    // Whether bareName, resolved in folder, is the running program's file. The name is compared
    // with letter case aside, so that the file is kept also where the file system would find
    // it under another spelling; only a matching name costs a look at folder, which is asked
    // for then, and compared exactly, or with case aside where paths ignore case.
    template <typename Folder>
    bool isIn(const QString &bareName, Folder folder, bool pathsIgnoreCase) const
    {
        return hasName(bareName) && isFolder(folder(), pathsIgnoreCase);
    }

private:
    bool hasName(const QString &bareName) const;
    bool isFolder(const QString &folder, bool pathsIgnoreCase) const;

    QString m_folder;
    QString m_name;
};

} // namespace runtime
