// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/errnomap.h"

#include <cerrno>

namespace runtime {

// Turns failures into the runtime's own error numbers. errorNumberFor groups the errno values that
// share a number and falls back to PathFileAccessError, so it has an answer for any code, while
// unrepresentableNameError builds a BadFileName error directly, with no errno involved.
qint32 errorNumberFor(int code, ErrorSubject subject)
{
    switch (code) {
    case ENOENT:
        // The one case where the subject matters: a missing folder gives PathNotFound, a missing
        // item FileNotFound.
        return subject == ErrorSubject::Folder ? errors::PathNotFound : errors::FileNotFound;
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
    // Not every platform's errno.h has this value, so the case is compiled only where it is
    // defined.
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

} // namespace runtime

namespace runtime::posix {

RuntimeError unrepresentableNameError(const QString &action)
{
    return RuntimeError(errors::BadFileName,
                        action + QStringLiteral(": the name holds a character that no file "
                                                "name can carry"));
}

} // namespace runtime::posix
