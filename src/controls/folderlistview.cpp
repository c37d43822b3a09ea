// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/folderlistview.h"

#include "controls/focusmark.h"
#include "controls/foldertreemodel.h"
#include "controls/indentdelegate.h"
#include "controls/listsetup.h"
#include "runtime/runtimeerror.h"

#include <QKeyEvent>

namespace controls {

// Joins a folder tree to a list view. The model keeps a reference to m_folders and computes its
// rows from it, so each later change of the tree runs inside the model's reread, which wraps it in
// a reset. A reset clears the view's current row, so the highlight is then put back on the open
// folder. Clicks and the picking keys both end in picked().
FolderListView::FolderListView(QWidget *parent)
    : QListView(parent), m_model(new FolderTreeModel(m_folders, this))
{
    setUp();
}

FolderListView::~FolderListView() = default;

void FolderListView::setUp()
{
    setUpList(*this, m_model);
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QAbstractItemView::clicked, this, &FolderListView::picked);
    highlightOpenFolder();
}

void FolderListView::setPath(const QString &path)
{
    m_model->reread([&] { m_folders.setPath(path); });
    highlightOpenFolder();
}

void FolderListView::refresh()
{
    m_model->reread([&] { m_folders.refresh(); });
    highlightOpenFolder();
}

qint16 FolderListView::highlightedIndex() const
{
    const QModelIndex current = currentIndex();
    // Without a current row this gives -1, the same number as the open folder.
    return current.isValid() ? m_model->listIndexOfRow(current.row()) : qint16(-1);
}

void FolderListView::highlightOpenFolder()
{
    // List index -1 is the last ancestor row: with three ancestors it maps to row 3 - 1 = 2.
    const QModelIndex open = m_model->index(m_model->rowOfListIndex(-1));
    setCurrentIndex(open);
    scrollTo(open, PositionAtCenter);
}

void FolderListView::keyPressEvent(QKeyEvent *event)
{
    const bool picks = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; with Ctrl, Shift
    // or Alt the key goes to QListView.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (picks && plain && currentIndex().isValid()) {
        event->accept();
        emit picked();
        return;
    }
    QListView::keyPressEvent(event);
}

void FolderListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    drawEmptyListFocus(*this);
}

// The mark of a list without a highlighted row is the list's own, which the view does not
// repaint by itself.
void FolderListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void FolderListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

} // namespace controls
