#pragma once

#include "runtime/runtimeerror.h"

#include <QString>

namespace runtime::posix {

// ENOENT says "file not found" of an item but "path not found" of a folder one opens.
enum class ErrnoSubject
{
    Item,
    Folder,
};

qint32 errorNumberForErrno(int error, ErrnoSubject subject);

// A RuntimeError whose description is the action, a colon and the reason for the errno, e.g.
// `Cannot rename "a" to "b": Permission denied`.
RuntimeError errnoError(int error, ErrnoSubject subject, const QString &action);

// For text that isRepresentableName refuses (error 52, bad file name).
RuntimeError unrepresentableNameError(const QString &action);

// The name in double quotes with native separators, as descriptions show it.
QString quotedName(const QString &name);

} // namespace runtime::posix
