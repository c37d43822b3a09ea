#include "runtime/posix/errnomap.h"

#include <QDir>

#include <cerrno>

namespace runtime::posix {

qint32 errorNumberForErrno(int error, ErrnoSubject subject)
{
    switch (error) {
    case ENOENT:
        return subject == ErrnoSubject::Folder ? errors::PathNotFound : errors::FileNotFound;
    case ENOTDIR:
        return errors::PathNotFound;
    case EEXIST:
    case ENOTEMPTY:
        return errors::FileAlreadyExists;
    case EACCES:
    case EPERM:
        return errors::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return errors::DiskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return errors::DiskNotReady;
    case ENAMETOOLONG:
    case EILSEQ:
        return errors::BadFileName;
    case EXDEV:
        return errors::RenameAcrossDrives;
    case ENOMEM:
        return errors::OutOfMemory;
    case EMFILE:
    case ENFILE:
        return errors::TooManyFiles;
    default:
        return errors::PathFileAccessError;
    }
}

RuntimeError errnoError(int error, ErrnoSubject subject, const QString &action)
{
    const qint32 number = errorNumberForErrno(error, subject);
    const QString reason = number == errors::FileAlreadyExists
                               ? QStringLiteral("another item already bears that name")
                               : qt_error_string(error);
    return RuntimeError(number, action + QStringLiteral(": ") + reason);
}

RuntimeError unrepresentableNameError(const QString &action)
{
    return RuntimeError(errors::BadFileName,
                        action + QStringLiteral(": the name holds a character that no file "
                                                "name can carry"));
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(name) + QLatin1Char('"');
}

} // namespace runtime::posix
