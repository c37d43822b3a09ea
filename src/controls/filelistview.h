// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/nameorder.h"

#include <QListView>

namespace controls {

class NameListModel;

// The file list: the names of the plain files of one folder (no folders, hidden or special
// files), in the folder list's order. One light model behind a uniform-row view, so a folder of a
// hundred thousand files shows at once. The program never reads the entries; they are for the user.
class FileListView : public QListView
{
    Q_OBJECT

public:
    // Shows the process's working directory; throws RuntimeError when it cannot be read.
    explicit FileListView(QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    // Shows that folder's files. Throws RuntimeError when the folder cannot be read, and then
    // keeps showing what it showed.
    void setPath(const QString &path);
    // Re-reads the files of the folder shown.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    runtime::NameOrder m_order;
    QString m_path;
    NameListModel *m_model;
};

} // namespace controls
