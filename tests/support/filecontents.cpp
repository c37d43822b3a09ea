// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/filecontents.h"

#include <QDir>
#include <QFile>

#include <algorithm>

// Reads, writes and lists real files for tests, reporting failure through the return value instead
// of an exception. Comparing the written count with the size also catches a partial write.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool createNewFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::NewOnly) && file.write(contents) == contents.size();
}

QStringList namesIn(const QString &folder)
{
    // On Unix, System brings in entries such as FIFOs and broken links, which would otherwise be
    // left out.
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Sorts by character code, independent of locale: "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}
