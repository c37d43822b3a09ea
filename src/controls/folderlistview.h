// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/foldertree.h"

#include <QListView>

namespace controls {

class FolderTreeModel;

// The folder list: the folders from the root down to the open folder, indented like a tree,
// then the open folder's subfolders. Paths are '/'-separated; the list shows names and gives
// the native path as each entry's tool tip.
//
// picked() is emitted when the user picks an entry: a single mouse click, or Enter or Space on
// the highlighted entry. Moving the highlight with the arrow keys emits nothing, so a
// keyboard user can reach any entry before opening it. Setting the path never emits picked().
class FolderListView : public QListView
{
    Q_OBJECT

public:
    // Opens the process's working directory; throws RuntimeError when it cannot be read.
    explicit FolderListView(QWidget *parent = nullptr);
    ~FolderListView() override;

    const QString &path() const { return m_folders.path(); }
    // The open folder as the list read it: a run acts on that item alone.
    runtime::ListedFolder listedFolder() const { return m_folders.listedFolder(); }
    // Re-reads the list for that folder and highlights it. Throws RuntimeError when the folder
    // cannot be opened, and then keeps showing the folder that was open.
    void setPath(const QString &path);
    // Re-reads the open folder's subfolders, so that new names show.
    void refresh();

    qint16 subfolderCount() const { return m_folders.subfolderCount(); }
    QString entry(qint16 index) const { return m_folders.entry(index); }
    // The highlighted entry in the list's numbering; -1 (the open folder) after each re-read.
    qint16 highlightedIndex() const;

signals:
    void picked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setUp();
    void highlightOpenFolder();

    runtime::FolderTree m_folders;
    FolderTreeModel *m_model;
};

} // namespace controls
