#pragma once

#include "folderlist.h"

#include <QListView>

namespace runtime::controls {

class FolderListModel;

// The folder list: the folders from the root down to the open folder, indented like a tree,
// then the open folder's subfolders. Paths are '/'-separated; the list shows names and gives
// the native path as each entry's tool tip.
//
// Click is raised when the user picks an entry: a single mouse click, or Enter or Space on
// the highlighted entry. Moving the highlight with the arrow keys raises nothing, so a
// keyboard user can reach any entry before opening it. Setting Path never raises Click.
class DirListBox : public QListView
{
    Q_OBJECT

public:
    // Opens the process's working directory; throws RuntimeError when it cannot be read.
    explicit DirListBox(QWidget *parent = nullptr);
    ~DirListBox() override;

    const QString &Path() const { return m_folders.Path(); }
    // Re-reads the list for that folder and highlights it. Throws RuntimeError when the folder
    // cannot be opened, and then keeps showing the folder that was open.
    void setPath(const QString &path);
    // Re-reads the open folder's subfolders, so that new names show.
    void Refresh();

    qint16 ListCount() const { return m_folders.ListCount(); }
    QString List(qint16 index) const { return m_folders.List(index); }
    // The highlighted entry in the list's numbering; -1 (the open folder) after each re-read.
    qint16 ListIndex() const;
    void setListIndex(qint16 index);

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUp();
    void highlightOpenFolder();

    FolderList m_folders;
    FolderListModel *m_model;
};

} // namespace runtime::controls
