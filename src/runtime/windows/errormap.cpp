// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/windows/errormap.h"

#include <QDir>

#include <windows.h>

namespace runtime {

qint32 errorNumberFor(int code, ErrorSubject subject)
{
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
        return subject == ErrorSubject::Folder ? errors::PathNotFound : errors::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
        return errors::PathNotFound;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
        return errors::FileAlreadyExists;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return errors::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
        return errors::DiskFull;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_DEV_NOT_EXIST:
        return errors::DiskNotReady;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_NO_UNICODE_TRANSLATION:
        return errors::BadFileName;
    case ERROR_NOT_SAME_DEVICE:
        return errors::RenameAcrossDrives;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return errors::OutOfMemory;
    case ERROR_TOO_MANY_OPEN_FILES:
        return errors::TooManyFiles;
    // A write-protected medium is a read-only one, which is any other access error on every
    // platform; so are items that are in use.
    case ERROR_WRITE_PROTECT:
    default:
        return errors::PathFileAccessError;
    }
}

} // namespace runtime

namespace runtime::windows {

std::wstring nativePath(const QString &path)
{
    std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    if (native.rfind(LR"(\\?\)", 0) == 0 || native.rfind(LR"(\\.\)", 0) == 0)
        return native;
    // Past MAX_PATH the calls take a path only as a full one in the \\?\ form, which they pass
    // on unparsed; a shorter one stays as it is, relative or not.
    const DWORD size = ::GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
    if (size < MAX_PATH - 12)
        return native;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(native.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return native;
    full.resize(length);
    // A relative name in a working directory of the \\?\ or \\.\ form comes back in that form.
    if (full.rfind(LR"(\\?\)", 0) == 0 || full.rfind(LR"(\\.\)", 0) == 0)
        return full;
    if (full.rfind(LR"(\\)", 0) == 0)
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

} // namespace runtime::windows
