// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcaseplan.h"

#include <QAbstractTableModel>

#include <vector>

namespace ui {

// The rows of a plan as a table, in the order the lists show names: failed steps first, then
// the subfolders as the folder list orders them, then the files as the file list does. The
// view asks for the rows it shows, and nothing is made per row but the plan's own data, so a
// folder of any size shows at once. "Changes only" hides the items whose names stay as they
// are; the renames and the failures stay.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        OldNameColumn,
        NewNameColumn,
        KindColumn,
        OutcomeColumn,
        ColumnCount,
    };

    struct Counts
    {
        int renamed = 0;
        int unchanged = 0;
        int kept = 0;
        int failing = 0;
    };

    explicit PreviewModel(QObject *parent = nullptr);

    void setPlan(convert::SetCasePlan plan);
    const convert::SetCasePlan &plan() const { return m_plan; }
    // Over the whole plan, whatever the filter shows.
    const Counts &counts() const { return m_counts; }

    void setChangesOnly(bool changesOnly);
    bool changesOnly() const { return m_changesOnly; }

    // The plan's row shown at row.
    const convert::PlanRow &planRow(int row) const;

    // What the run would do, in words: "Rename", "No change: already in that case", ...
    static QString outcomeText(const convert::PlanRow &row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void showRows();

    convert::SetCasePlan m_plan;
    // Indexes into the plan's rows in the lists' order, and those the filter lets through.
    std::vector<int> m_sorted;
    std::vector<int> m_shown;
    Counts m_counts;
    bool m_changesOnly = false;
};

} // namespace ui
