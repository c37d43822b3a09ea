// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/wholefile.h"

#include "runtime/filesync.h"
#include "runtime/otherinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace runtime {

namespace {

// Every write checked: a write cut short tells no reason, and the write of the rest then fails
// with it.
bool writeAll(QFileDevice &file, QByteArrayView contents)
{
    qsizetype written = 0;
    while (written < contents.size()) {
        const qint64 result = file.write(contents.data() + written, contents.size() - written);
        if (result <= 0)
            break;
        written += qsizetype(result);
    }
    return written == contents.size() && file.flush();
}

QString replaceOnDisk(const QString &path, QByteArrayView contents,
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
    if (!writeAll(file, contents)) {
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

QString newFileStem(const QString &path)
{
    return path + QStringLiteral(".new-");
}

// A copy killed between making its new file and moving it leaves that file behind; the next
// replacement removes each whose copy has ended. One that cannot be removed is left as it was:
// the replacement does not depend on it.
void removeFilesLeftByEndedCopies(const QString &path)
{
    const QFileInfo target(path);
    const QString stem = newFileStem(target.fileName());
    const QDir folder = target.dir();
    for (const QString &name :
         folder.entryList({stem + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QStringView rest = QStringView(name).sliced(stem.size());
        bool isNumber = false;
        const qint64 processId = rest.left(rest.indexOf(u'-')).toLongLong(&isNumber);
        if (isNumber && !mayBeAnotherInstance(processId))
            QFile::remove(folder.filePath(name));
    }
}

// QSaveFile puts its file on the disk whatever it is asked; this is the same replacement
// without that wait. The new file is made under a name no other file has (NewOnly), with its
// permissions from the start, and closed before it is moved: Windows moves no open file.
QString replaceAsWritten(const QString &path, QByteArrayView contents,
                         std::optional<QFileDevice::Permissions> permissions)
{
    removeFilesLeftByEndedCopies(path);
    const QFileDevice::Permissions wanted =
        permissions           ? *permissions
        : QFile::exists(path) ? QFile::permissions(path)
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile file;
    for (int attempt = 0;; ++attempt) {
        file.setFileName(newFileStem(path) +
                         QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, wanted))
            break;
        // A file already under that name is chance, worth another name; else the reason stands.
        if (!file.exists() || attempt == 8)
            return file.errorString();
    }
    // A share can tell a full disk or quota only when the file is closed.
    bool whole = writeAll(file, contents);
    file.close();
    whole = whole && file.error() == QFileDevice::NoError;
    const QString writeFailure = file.errorString();
    QString reason;
    if (whole && moveOver(file.fileName(), path, reason))
        return {};
    file.remove();
    return whole ? reason : writeFailure;
}

} // namespace

QString replaceWholeFile(const QString &path, QByteArrayView contents,
                         std::optional<QFileDevice::Permissions> permissions, Durability durability)
{
    return durability == Durability::OnDisk ? replaceOnDisk(path, contents, permissions)
                                            : replaceAsWritten(path, contents, permissions);
}

} // namespace runtime
