// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModel>
#include <QListView>
#include <QStringList>

// The texts a list shows, row by row: what the user reads, and what the program shows.
inline QStringList shownNames(const QListView &view)
{
    QStringList names;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        names << view.model()->index(row, 0).data().toString();
    return names;
}

inline QStringList shownNames(const QListView *view)
{
    return shownNames(*view);
}
