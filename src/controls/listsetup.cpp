// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/listsetup.h"

#include <QListView>

namespace controls {

void setUpList(QListView &view, QAbstractItemModel *model)
{
    view.setModel(model);
    view.setUniformItemSizes(true);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The end of a name stays in view (a file's extension, which a run often changes), and
    // the tool tip gives the name whole.
    view.setTextElideMode(Qt::ElideMiddle);
}

} // namespace controls
