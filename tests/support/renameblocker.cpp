// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/renameblocker.h"

#include "convert/errorreport.h"
#include "runtime/runtimeerror.h"
#include "support/itemhold.h"
#include "support/platformfacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Puts an obstacle in the way of a rename and tells what error and prompt to expect from it.
// Constructor and error() branch on the same platform fact, and prompt() follows error(), so the
// expectation matches the kind of obstacle made.
RenameBlocker::RenameBlocker(const QString &path, const QString &newName)
{
    const QFileInfo item(path);
    if (!platformfacts::foldersIgnoreCase()) {
        const QString clash = item.absolutePath() + u'/' + newName;
        if (item.isDir()) {
            m_valid = QDir().mkdir(clash);
        } else {
            QFile file(clash);
            // NewOnly fails on an existing file, as mkdir does on an existing folder.
            m_valid = file.open(QIODevice::NewOnly);
        }
        return;
    }
    m_hold = std::make_unique<ItemHold>(path);
    m_valid = m_hold->isHeld();
}

// Defined here because unique_ptr needs the complete ItemHold to delete it.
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
