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
        return errors::PathNotFound;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return errors::FileAlreadyExists;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return errors::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return errors::DiskFull;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
        return errors::DiskNotReady;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
        return errors::BadFileName;
    case ERROR_NOT_SAME_DEVICE:
        return errors::RenameAcrossDrives;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return errors::OutOfMemory;
    case ERROR_TOO_MANY_OPEN_FILES:
        return errors::TooManyFiles;
    default:
        return errors::PathFileAccessError;
    }
}

} // namespace runtime

namespace runtime::windows {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace runtime::windows
