#pragma once

#include <QByteArray>

namespace runtime::posix {

// What one folder's file system has shown about renaming without replacing. Where it refuses
// the no-replace flag, later renames there go straight to the fallback, and where it has no
// hard links, the fallback goes straight to its lookup.
struct NoReplaceSupport
{
    bool flagRefused = false;
    bool linkRefused = false;
};

// Renames the item at path `from` to path `to` unless some item already answers to `to`.
// Returns 0 or the errno; EEXIST whenever `to` is taken, whichever way was used.
int renameNoReplace(const QByteArray &from, const QByteArray &to, NoReplaceSupport &support);

} // namespace runtime::posix
