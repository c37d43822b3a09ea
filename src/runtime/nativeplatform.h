// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/folderentries.h"
#include "runtime/itemidentity.h"
#include "runtime/leftovername.h"
#include "runtime/renametarget.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace runtime {

class TwoStepRecord;

// The operating system's side of NativeFileSystem: how the folder of a run is held, how one
// item is renamed in it, and how a temporary name is read and undone. NativeFileSystem writes
// the sequence around these once for every platform; each platform folder implements them.
//
// A run acts in one folder: the one the list opened. beginRun opens it once and checks that
// it is that item still; the working directory a run sets and every rename of the run in it
// are made relative to what was opened, never to a path that someone may have turned into
// another folder since. Where the folder is no longer the item the list showed, or cannot be
// opened, each operation of the run in it fails, and none renames anything.
class NativePlatform
{
public:
    virtual ~NativePlatform() = default;

    // Forgets what was learnt of folders in an earlier run and opens the run's folder. Never
    // throws: what went wrong is thrown by the operations that need the folder.
    virtual void beginRun(const ListedFolder &folder) = 0;
    // Lets go of the run's folder and of what was learnt in the run.
    virtual void endRun() = 0;
    virtual void setWorkingDirectory(const QString &path) = 0;
    // One item's rename as FileSystem::renameItem describes it, temporary names aside.
    virtual void renameItem(const QString &oldPath, const QString &newPath) = 0;
    // The parts of the target's old name where it is a temporary name of ours; else nothing.
    virtual std::optional<TemporaryNameParts<QString>>
    parseLeftover(const RenameTarget &target) = 0;
    // Moves the item from the target's old name to restoredPath in the same folder, never
    // replacing another item; throws RuntimeError whose description is action and the reason.
    virtual void restoreLeftover(const RenameTarget &target, const QString &restoredPath,
                                 const QString &action) = 0;
    // Whether the item at path itself (a link is an item of its own) is the working directory.
    virtual bool isWorkingDirectory(const QString &path) = 0;
    // Whether two spellings of a folder's path that differ in case name one folder.
    virtual bool pathsIgnoreCase() const = 0;
    // Throws the run's refusal where its folder is no longer the item the list showed, or
    // cannot be opened.
    virtual void checkRunFolder() = 0;
    // The identity of the item at path itself (a link is an item of its own), where path
    // resolves in the run's folder: a bare name while the working directory is that folder, or
    // a full path of one of its items. Nothing where it resolves elsewhere or nothing is there.
    // listed, where given, is the item's identity as a listing of the run's folder told it in
    // this run, and is taken for the look at the item where the platform's listings tell it so.
    virtual std::optional<ItemIdentity> runItemIdentity(const QString &path,
                                                        const ItemIdentity *listed) = 0;
    // The identity of the subfolder at path (a full path), asked before its rename, where a
    // reading of the run's folder in this run tells it as a look at the item would; else
    // nothing, and the caller looks at the renamed item.
    virtual std::optional<ItemIdentity> listedRunSubfolder(const QString &path) = 0;
    // The plain files of the working directory as readFolder gives them, where it is the run's
    // folder and that can be read through what the run holds open; nothing where the working
    // directory is to be listed by its path.
    virtual std::optional<FolderListing> runFolderFiles() = 0;
};

// record keeps the whole old names of its two-step renames, if anything does.
std::unique_ptr<NativePlatform> makeNativePlatform(TwoStepRecord *record);

// The full path of the running executable with '/' separators; empty where it cannot be told.
QString ownExecutablePath();

// The parts of the target's old name where it is a temporary name that a two-step rename of
// this platform makes; else nothing.
std::optional<TemporaryNameParts<QString>> parseLeftoverName(const RenameTarget &target);

} // namespace runtime
