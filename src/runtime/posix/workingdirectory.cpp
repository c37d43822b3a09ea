#include "workingdirectory.h"

#include "errnomap.h"
#include "namecodec.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace runtime {

QString currentWorkingDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            throw posix::errnoError(errno, posix::ErrnoSubject::Folder,
                                    QStringLiteral("Cannot read the working directory"));
        }
        buffer.resize(buffer.size() * 2);
    }
    return decodeName(QByteArray(buffer.data()));
}

void changeWorkingDirectory(const QString &path)
{
    const QString action = QStringLiteral("Cannot open folder %1").arg(posix::quotedName(path));
    if (!isRepresentableName(path))
        throw posix::unrepresentableNameError(action);
    if (::chdir(encodeName(path).constData()) != 0)
        throw posix::errnoError(errno, posix::ErrnoSubject::Folder, action);
}

} // namespace runtime
