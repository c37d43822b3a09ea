// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/renameblocker.h"

#include "convert/errorreport.h"
#include "runtime/runtimeerror.h"
#include "support/platformfacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

struct RenameBlocker::Hold
{
#ifdef Q_OS_WIN
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Hold()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
#endif
};

RenameBlocker::RenameBlocker(const QString &path, const QString &newName)
    : m_hold(std::make_unique<Hold>())
{
    const QFileInfo item(path);
    if (!platformfacts::foldersIgnoreCase()) {
        const QString clash = item.absolutePath() + u'/' + newName;
        if (item.isDir()) {
            m_valid = QDir().mkdir(clash);
        } else {
            QFile file(clash);
            m_valid = file.open(QIODevice::NewOnly);
        }
        return;
    }
#ifdef Q_OS_WIN
    m_hold->handle = ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                   GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    m_valid = m_hold->handle != INVALID_HANDLE_VALUE;
#endif
}

RenameBlocker::~RenameBlocker() = default;

qint32 RenameBlocker::error() const
{
    return platformfacts::foldersIgnoreCase() ? runtime::errors::PathFileAccessError
                                              : runtime::errors::FileAlreadyExists;
}

QString RenameBlocker::prompt() const
{
    return error() == runtime::errors::FileAlreadyExists ? convert::ignoredErrorPrompt()
                                                         : convert::unresolvedErrorPrompt();
}
