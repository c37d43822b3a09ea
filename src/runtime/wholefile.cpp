// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/wholefile.h"

#include "runtime/filesync.h"

#include <QSaveFile>

namespace runtime {

QString replaceWholeFile(const QString &path, QByteArrayView contents,
                         std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    // Writing in place when the folder refuses a new file would leave a cut file on a fault.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that each write meets its error itself: Qt 6.4's commit() ignores a failed
    // flush of its buffer and would put a cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (permissions && !file.setPermissions(*permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // A write cut short tells no reason; the write of the rest then fails with it.
    qsizetype written = 0;
    while (written < contents.size()) {
        const qint64 result = file.write(contents.data() + written, contents.size() - written);
        if (result <= 0)
            break;
        written += qsizetype(result);
    }
    if (written != contents.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    QString reason;
    if (!syncToDisk(file, reason)) {
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace runtime
