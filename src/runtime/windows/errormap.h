#pragma once

#include "runtime/runtimeerror.h"

#include <QString>

#include <string>

namespace runtime::windows {

// ERROR_FILE_NOT_FOUND says "file not found" of an item but "path not found" of a folder.
enum class ErrorSubject
{
    Item,
    Folder,
};

qint32 errorNumberForLastError(unsigned long error, ErrorSubject subject);

// A RuntimeError whose description is the action, a colon and the system's text for error.
RuntimeError lastErrorError(unsigned long error, ErrorSubject subject, const QString &action);

// The path with the system's separators, as the Win32 calls take it.
std::wstring nativePath(const QString &path);

// The name in double quotes with native separators, as descriptions show it.
QString quotedName(const QString &name);

} // namespace runtime::windows
