// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemModel;
class QListView;

namespace controls {

// What the folder list and the file list have in common: rows of one height, so a long list
// lays out at once; no editing; one highlighted entry; long names cut in the middle rather
// than scrolled.
void setUpList(QListView &view, QAbstractItemModel *model);

} // namespace controls
