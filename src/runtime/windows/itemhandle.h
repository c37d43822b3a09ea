// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"
#include "runtime/windows/scopedhandle.h"

#include <QString>

#include <optional>

namespace runtime::windows {

enum class Links
{
    Followed,    // a path that ends in a link or junction names what it points to
    NotFollowed, // ... names the link or junction itself
};

enum class Sharing
{
    All,      // others may read, write, rename and delete it meanwhile
    NoDelete, // while the handle is open the item cannot be renamed, moved or deleted
};

// The file or folder at path, opened only to look at it; invalid on failure, and then
// GetLastError() says why.
Handle openItem(const QString &path, Links links, Sharing sharing = Sharing::All);

// The identity of the opened item, and whether it is a link or junction itself.
struct HandleFacts
{
    ItemIdentity identity;
    bool isLink = false;
};
std::optional<HandleFacts> factsOf(const Handle &item);

// The folder at path opened to be held (see Sharing::NoDelete), or, where another program's
// use of it forbids that, only to look at it; a link or junction in its last part followed
// only when links says so.
Handle openFolderToHold(const QString &path, Links links);

// The identity of the item at path; nothing where it cannot be looked at.
std::optional<ItemIdentity> identityAt(const QString &path, Links links);

// The search of the folder's entries begun, its first entry in data; not valid where the folder
// holds none. A file, or a folder that may be entered but not listed, is refused here, with a
// RuntimeError whose description is action and the reason: a handle held opens both.
FindHandle searchEntries(const QString &folder, WIN32_FIND_DATAW &data, const QString &action);

} // namespace runtime::windows
