// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/filecontents.h"

#include <QDir>
#include <QString>
#include <QTest>

// A folder, with its parents, and an empty file, for suites whose fixtures are plain folders;
// each fails the test that asked for it when it cannot be made.
inline void makeFolder(const QString &path)
{
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

inline void makeFile(const QString &path)
{
    QVERIFY2(writeFile(path, QByteArray()), qPrintable(path));
}
