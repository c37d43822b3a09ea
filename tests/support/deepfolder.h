// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A chain of folders inside a given folder, deeper than one system call can name (its full
// path is over PATH_MAX bytes), made and removed by steps relative to open folders. The
// destructor removes the chain and whatever was put in it.
class DeepFolder
{
public:
    explicit DeepFolder(const QByteArray &parent);
    ~DeepFolder();
    DeepFolder(const DeepFolder &) = delete;
    DeepFolder &operator=(const DeepFolder &) = delete;

    bool isValid() const { return m_valid; }
    // The deepest folder's full path.
    QByteArray pathBytes() const { return m_path; }
    QString path() const;

    // Makes a folder or a file (with contents) of that bare name in the deepest folder.
    bool makeFolder(const QByteArray &name) const;
    bool makeFile(const QByteArray &name, const QByteArray &contents) const;
    // The names in the deepest folder, sorted, "d:" for folders and "f:NAME=CONTENTS" for
    // files, as TempFolder lists them.
    QByteArrayList listing() const;

private:
    int openDeepest() const;

    QByteArray m_parent;
    QByteArray m_level;
    int m_depth = 0;
    QByteArray m_path;
    bool m_valid = false;
};
