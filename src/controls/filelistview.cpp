// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/filelistview.h"

#include "controls/focusmark.h"
#include "controls/listrowdelegate.h"
#include "controls/listsetup.h"
#include "controls/namelistmodel.h"
#include "runtime/folderentries.h"
#include "runtime/workingdirectory.h"

#include <iterator>

namespace controls {

FileListView::FileListView(QWidget *parent) : QListView(parent), m_model(new NameListModel(this))
{
    setUpList(*this, m_model);
    setItemDelegate(new ListRowDelegate(this));
    // Through the runtime's own decoding, so that a folder name that is not UTF-8 opens.
    setPath(runtime::currentWorkingDirectory());
}

void FileListView::setPath(const QString &path)
{
    std::vector<QString> names = runtime::listFolder(path, runtime::EntryKind::PlainFile);
    m_order.sort(names);
    m_model->setNames(path, QStringList(std::make_move_iterator(names.begin()),
                                        std::make_move_iterator(names.end())));
    m_path = path;
}

void FileListView::refresh()
{
    setPath(m_path);
}

void FileListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    drawEmptyListFocus(*this);
}

// The mark of an empty list is the list's own, which the view does not repaint by itself.
void FileListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void FileListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

} // namespace controls
