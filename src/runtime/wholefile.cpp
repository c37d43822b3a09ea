// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/wholefile.h"

#include "runtime/filesync.h"

#include <QSaveFile>

namespace runtime {

QString replaceWholeFile(const QString &path, QByteArrayView contents)
{
    QSaveFile file(path);
    // Writing in place when the folder refuses a new file would leave a cut file on a fault.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Unbuffered is not open to QSaveFile, so the buffer is flushed and checked by hand: Qt
    // 6.4's commit() ignores a failed flush and would put a cut file in place.
    if (file.write(contents.data(), contents.size()) != contents.size() || !file.flush()) {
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
