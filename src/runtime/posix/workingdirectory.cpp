// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/workingdirectory.h"

#include "runtime/namecodec.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/folderdescriptor.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace runtime {

// A folder pass asks once per subfolder, so the common case takes no allocation but the text.
QString currentWorkingDirectory()
{
    char onStack[PATH_MAX];
    if (::getcwd(onStack, sizeof onStack) != nullptr)
        return decodeName(QByteArrayView(onStack));
    int error = errno;
    std::vector<char> buffer(sizeof onStack);
    while (error == ERANGE) {
        buffer.resize(buffer.size() * 2);
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return decodeName(QByteArrayView(buffer.data()));
        error = errno;
    }
    throw systemError(error, ErrorSubject::Folder,
                      QStringLiteral("Cannot read the working directory"));
}

void changeWorkingDirectory(const QString &path)
{
    const QString action = QStringLiteral("Cannot open folder %1").arg(quotedName(path));
    if (!isRepresentableName(path))
        throw posix::unrepresentableNameError(action);
    const QByteArray encoded = encodeName(path);
    if (::chdir(encoded.constData()) == 0)
        return;
    // A folder deeper than one system call can name is reached by steps, and entered by its
    // descriptor.
    int error = errno;
    if (error == ENAMETOOLONG) {
        const posix::FolderDescriptor folder = posix::openFolder(encoded, posix::FolderUse::Lookup);
        if (folder.isValid() && ::fchdir(folder.get()) == 0)
            return;
        error = errno;
    }
    throw systemError(error, ErrorSubject::Folder, action);
}

} // namespace runtime
