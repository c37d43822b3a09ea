// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"

#include <QString>

namespace runtime {

// The file operations of the runtime as the Set Case run uses them. Every member reports a
// failure by throwing RuntimeError; 58 means "another item already bears the new name".
// Texts are 16-bit strings; on POSIX a name that is not valid UTF-8 travels through them
// losslessly (see namecodec.h), so whatever was listed is what gets renamed.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // A Set Case run begins over the folder the list opened. What was learnt about folders in
    // an earlier run (how one treats case, a folder kept open) is not relied on: another folder
    // may have been put at the same path since. The run acts in that folder only: where the
    // item at its path is no longer the one the list read, the working directory it sets and
    // the renames of its items fail there and rename nothing. Never throws.
    virtual void beginRun(const ListedFolder &folder) = 0;
    // The run has ended, however it left: the folder it held is let go, so that it can be
    // unmounted, renamed or removed while the program stays open. Never throws.
    virtual void endRun() = 0;

    // Afterwards bare names given to findFirstEntry and renameItem resolve in that folder.
    virtual void setWorkingDirectory(const QString &path) = 0;
    // Full path, no trailing separator except at the root. Within a run, the text the
    // process's own working directory had when the run first asked, or when the run last set
    // it: a program's working directory changes only where the program sets it.
    virtual QString workingDirectory() = 0;

    // Plain files of the working directory (attributes 0: no folders, hidden or special
    // files), as bare names; empty text after the last. The entries are a snapshot taken by
    // findFirstEntry, so renaming an entry before asking for the next never repeats or skips.
    virtual QString findFirstEntry(const QString &pattern, int attributes) = 0;
    virtual QString findNextEntry() = 0;

    // Old and new are both bare names or both full paths. Never replaces another item: if
    // one bears the new name, throws error 58. A new name that differs in letter case only
    // renames the item in place, also on file systems that ignore case. Renaming an item to
    // exactly its present name does nothing.
    virtual void renameItem(const QString &oldName, const QString &newName) = 0;

    // True when the bare name, resolved in the working directory, is this program's own
    // running executable.
    virtual bool isOwnExecutable(const QString &bareName) = 0;

    // True when the full path names the working directory itself however either is spelled,
    // through a link to a folder above it for one. workingDirectory is workingDirectory()'s
    // text, which the caller has read. Only a path whose own name matches the working
    // directory's, letter case aside, costs a look at the items; where they cannot be looked
    // up the answer is false.
    virtual bool isWorkingDirectory(const QString &path, const QString &workingDirectory) = 0;
};

} // namespace runtime
