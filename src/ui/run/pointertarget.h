// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class QSinglePointEvent;

namespace ui {

// What a pointer event pointed at when it arrived: a widget and the point in it, and in a
// list the entry under the pointer, named by its full path (EntryPathRole) and not by its row.
// Replaying the event later sends it to that widget at that point, and in a list to wherever
// that entry is shown by then, so that it acts on what the user saw under the pointer, not on
// whatever has come to lie there since.
class PointerTarget
{
public:
    // The target of event, which reached widget at local. Empty in a list, away from every
    // entry: a click there would act on nothing the user can have meant.
    static PointerTarget of(QWidget *widget, QPointF local, const QSinglePointEvent &event);

    bool isEmpty() const { return m_widget.isNull(); }
    QWidget *widget() const { return m_widget; }

    // Sends a copy of event to the target, as the window system would have. Sends nothing
    // when the widget is hidden (the run's progress indication, say), disabled or gone, or
    // the entry is no longer in its list.
    void replay(const QSinglePointEvent &event) const;

private:
    QPointer<QWidget> m_widget;
    QPointF m_point;     // in m_widget, or from the top-left corner of the entry's row
    QString m_entryPath; // empty when m_widget is not a list's viewport
};

} // namespace ui
