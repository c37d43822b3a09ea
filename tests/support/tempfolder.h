// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QTemporaryDir>

// A fresh folder inside a given folder (by default the system's temporary folder), filled from
// a list of entries and read back byte-exact, hidden and special entries included, so that a
// test sees every name a rename left behind. Entries, with names as raw bytes and '/' for a
// place inside a folder made earlier in the list:
//   "f:NAME=CONTENTS"  a file        "d:NAME"  a folder        "l:NAME->TARGET"  a symbolic link
//   "p:NAME"           a FIFO        "s:NAME"  a socket        "h:NAME->TARGET"  a hard link
// A hard link is listed as the file it is, so "h:b->a" with "f:a=x" lists as "f:a=x", "f:b=x".
class TempFolder
{
public:
    explicit TempFolder(const QString &parent = QString());
    // Removes the folder and all it holds, read-only folders and any name included.
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The folder's path as text (decoded from its bytes like every name the program sees).
    QString path() const;
    QByteArray pathBytes() const { return m_path; }

    // Makes the entries; on failure returns false and sets error() to what went wrong.
    bool create(const QByteArrayList &entries);
    const QString &error() const { return m_error; }

    // Every entry below the folder in the notation above, sorted; folders are followed.
    QByteArrayList listing() const;

    // Takes away (or gives back) the right to add, remove or rename entries of the folder.
    bool setWritable(bool writable);

private:
    bool createEntry(const QByteArray &entry);

    QTemporaryDir m_dir;
    QByteArray m_path;
    QString m_error;
};
