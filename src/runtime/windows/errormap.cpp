#include "runtime/windows/errormap.h"

#include <QDir>

#include <windows.h>

namespace runtime::windows {

qint32 errorNumberForLastError(unsigned long error, ErrorSubject subject)
{
    switch (error) {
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

RuntimeError lastErrorError(unsigned long error, ErrorSubject subject, const QString &action)
{
    const qint32 number = errorNumberForLastError(error, subject);
    const QString reason = number == errors::FileAlreadyExists
                               ? QStringLiteral("another item already bears that name")
                               : qt_error_string(int(error));
    return RuntimeError(number, action + QStringLiteral(": ") + reason);
}

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(name) + QLatin1Char('"');
}

} // namespace runtime::windows
