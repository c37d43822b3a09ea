// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/previewmodel.h"

#include "runtime/nameorder.h"
#include "runtime/paths.h"

#include <QDir>
#include <QFont>
#include <QHash>

namespace ui {

using convert::PlanRow;

namespace {

// The rows of one kind in the order its list shows their names. Names are unique within a
// kind but for a name the run handles twice; those keep the run's order among themselves.
void appendInListOrder(const std::vector<PlanRow> &rows, PlanRow::Kind kind,
                       const runtime::NameOrder &order, std::vector<int> &sorted)
{
    // Each name is sorted once, and rowsByName then leads back to the rows that bear it. With file
    // rows b, a, b at 0, 1, 2, names holds b, a; sorted to a, b, it appends 1, 0, 2.
    std::vector<QString> names;
    QHash<QString, std::vector<int>> rowsByName;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[std::size_t(i)].kind != kind)
            continue;
        std::vector<int> &same = rowsByName[rows[std::size_t(i)].oldName];
        // An empty entry means the name is new. Adding it again for a later duplicate would append
        // all its rows twice.
        if (same.empty())
            names.push_back(rows[std::size_t(i)].oldName);
        same.push_back(i);
    }
    order.sort(names);
    for (const QString &name : names) {
        const std::vector<int> &same = rowsByName[name];
        sorted.insert(sorted.end(), same.begin(), same.end());
    }
}

// A row that fails counts as a change, so the changes-only view still shows it; Unchanged and Kept
// rows drop out.
bool isChange(const PlanRow &row)
{
    return row.outcome == PlanRow::Outcome::Rename || row.outcome == PlanRow::Outcome::Fails;
}

QString kindText(PlanRow::Kind kind)
{
    switch (kind) {
    case PlanRow::Kind::File:
        return QStringLiteral("File");
    case PlanRow::Kind::Folder:
        return QStringLiteral("Folder");
    case PlanRow::Kind::Step:
        break;
    }
    return QStringLiteral("Open folder");
}

QString failureText(const PlanRow &row)
{
    QString text = QStringLiteral("Fails: Error %1").arg(row.error);
    // A clashing name takes the place of the reason, which data() then adds to the tooltip.
    // Without a clash, error 7 with reason R gives "Fails: Error 7: R", and with no reason just
    // "Fails: Error 7".
    if (!row.clashingName.isEmpty()) {
        return text +
               QStringLiteral(", %1 bears the new name").arg(runtime::quotedName(row.clashingName));
    }
    return row.reason.isEmpty() ? text : text + QStringLiteral(": ") + row.reason;
}

} // namespace

PreviewModel::PreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

// m_sorted and m_shown hold indexes into m_plan.rows, so a new plan makes both stale. They are
// rebuilt between the begin and end of the reset, before views read the model again.
void PreviewModel::setPlan(convert::SetCasePlan plan)
{
    beginResetModel();
    m_plan = std::move(plan);
    // The counts start from zero and cover the whole plan, whether or not the view is limited to
    // changes.
    m_counts = Counts();
    for (const PlanRow &row : m_plan.rows) {
        switch (row.outcome) {
        case PlanRow::Outcome::Rename:
            ++m_counts.renamed;
            break;
        case PlanRow::Outcome::Unchanged:
            ++m_counts.unchanged;
            break;
        case PlanRow::Outcome::Kept:
            ++m_counts.kept;
            break;
        case PlanRow::Outcome::Fails:
            ++m_counts.failing;
            break;
        }
    }
    m_sorted.clear();
    m_sorted.reserve(m_plan.rows.size());
    const runtime::NameOrder order;
    // Steps come first, then folders, then files. A kind left out of this list would never reach
    // m_sorted, and so never be shown.
    for (PlanRow::Kind kind : {PlanRow::Kind::Step, PlanRow::Kind::Folder, PlanRow::Kind::File})
        appendInListOrder(m_plan.rows, kind, order, m_sorted);
    showRows();
    endResetModel();
}

void PreviewModel::setChangesOnly(bool changesOnly)
{
    // A reset makes attached views drop their selection and current row, so none is made when
    // nothing changes.
    if (changesOnly == m_changesOnly)
        return;
    beginResetModel();
    m_changesOnly = changesOnly;
    showRows();
    endResetModel();
}

// Filters m_sorted into m_shown and keeps the order. It sends no signals itself, so callers must
// wrap it in a model reset.
void PreviewModel::showRows()
{
    if (!m_changesOnly) {
        m_shown = m_sorted;
        return;
    }
    m_shown.clear();
    for (int index : m_sorted) {
        if (isChange(m_plan.rows[std::size_t(index)]))
            m_shown.push_back(index);
    }
}

// Goes from the view's row to the plan's: with m_shown holding 4, 1, row 0 is m_plan.rows[4].
// Neither index is checked, so row must be below m_shown.size().
const PlanRow &PreviewModel::planRow(int row) const
{
    return m_plan.rows[std::size_t(m_shown[std::size_t(row)])];
}

QString PreviewModel::outcomeText(const PlanRow &row)
{
    switch (row.outcome) {
    case PlanRow::Outcome::Rename:
        return QStringLiteral("Rename");
    case PlanRow::Outcome::Unchanged:
        return QStringLiteral("No change: ") + row.reason;
    case PlanRow::Outcome::Kept:
        return QStringLiteral("Kept: ") + row.reason;
    case PlanRow::Outcome::Fails:
        break;
    }
    return failureText(row);
}

int PreviewModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int PreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    // This check keeps planRow() within m_shown.
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return QVariant();
    const PlanRow &row = planRow(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case OldNameColumn:
            // A step's oldName is treated as a path and gets the platform's separators; its new
            // name stays blank.
            return row.kind == PlanRow::Kind::Step ? QDir::toNativeSeparators(row.oldName)
                                                   : row.oldName;
        case NewNameColumn:
            return row.kind == PlanRow::Kind::Step ? QString() : row.newName;
        case KindColumn:
            return kindText(row.kind);
        case OutcomeColumn:
            return outcomeText(row);
        default:
            return QVariant();
        }
    }
    if (role == Qt::ToolTipRole) {
        QString tip = outcomeText(row);
        if (!row.messageTitle.isEmpty()) {
            tip += QStringLiteral("\nSet Case would show \"%1\": %2")
                       .arg(row.messageTitle, row.messagePrompt);
        }
        // Only with a clash does failureText() leave the reason out. Adding it in other cases
        // would show it twice in the tip.
        if (row.outcome == PlanRow::Outcome::Fails && !row.reason.isEmpty() &&
            !row.clashingName.isEmpty())
            tip += u'\n' + row.reason;
        return tip;
    }
    // Failing rows stand out in bold, in all their columns.
    if (role == Qt::FontRole && row.outcome == PlanRow::Outcome::Fails) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return QVariant();
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case OldNameColumn:
        return QStringLiteral("Name");
    case NewNameColumn:
        return QStringLiteral("New name");
    case KindColumn:
        return QStringLiteral("Kind");
    case OutcomeColumn:
        return QStringLiteral("Set Case would");
    default:
        return QVariant();
    }
}

} // namespace ui
