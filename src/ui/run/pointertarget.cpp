// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/pointertarget.h"

#include "controls/entrypathrole.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace ui {

namespace {

// The list whose viewport widget is, if it is one: a list takes its pointer input there.
QAbstractItemView *listOf(QWidget *widget)
{
    auto *view = widget ? qobject_cast<QAbstractItemView *>(widget->parentWidget()) : nullptr;
    return view && view->viewport() == widget ? view : nullptr;
}

QModelIndex entryNamed(const QAbstractItemView &view, const QString &path)
{
    const QAbstractItemModel *model = view.model();
    if (!model || model->rowCount() == 0)
        return {};
    return model->match(model->index(0, 0), controls::EntryPathRole, path, 1, Qt::MatchExactly)
        .value(0);
}

QPointF clampedTo(const QRect &rect, QPointF point)
{
    return {std::clamp<qreal>(point.x(), rect.left(), rect.right()),
            std::clamp<qreal>(point.y(), rect.top(), rect.bottom())};
}

// Qt gives the focus on a click only for events that come from the window system; a replayed
// one should leave the focus where the live click would have, so that keys typed after it go
// there. As Qt does: the first widget up from the one clicked that takes the focus by click.
void giveClickFocus(QWidget *clicked)
{
    for (QWidget *widget = clicked; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (widget->isWindow())
            return;
    }
}

std::unique_ptr<QSinglePointEvent> copyAt(const QSinglePointEvent &event, QWidget *widget,
                                          QPointF local)
{
    const QPointF global = widget->mapToGlobal(local);
    std::unique_ptr<QSinglePointEvent> copy;
    if (event.type() == QEvent::Wheel) {
        const auto &wheel = static_cast<const QWheelEvent &>(event);
        copy = std::make_unique<QWheelEvent>(local, global, wheel.pixelDelta(), wheel.angleDelta(),
                                             wheel.buttons(), wheel.modifiers(), wheel.phase(),
                                             wheel.inverted(), Qt::MouseEventNotSynthesized,
                                             wheel.pointingDevice());
    } else {
        copy = std::make_unique<QMouseEvent>(
            event.type(), local, widget->window()->mapFromGlobal(global), global, event.button(),
            event.buttons(), event.modifiers(), event.pointingDevice());
    }
    copy->setTimestamp(event.timestamp());
    return copy;
}

} // namespace

PointerTarget PointerTarget::of(QWidget *widget, QPointF local, const QSinglePointEvent &event)
{
    PointerTarget target;
    QAbstractItemView *list = listOf(widget);
    if (list && event.type() != QEvent::Wheel) {
        const QModelIndex entry = list->indexAt(local.toPoint());
        target.m_entryPath = entry.data(controls::EntryPathRole).toString();
        if (target.m_entryPath.isEmpty())
            return target;
        target.m_point = local - QPointF(list->visualRect(entry).topLeft());
    } else {
        target.m_point = local;
    }
    target.m_widget = widget;
    return target;
}

void PointerTarget::replay(const QSinglePointEvent &event) const
{
    QWidget *widget = m_widget;
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return;
    QPointF point = m_point;
    if (!m_entryPath.isEmpty()) {
        QAbstractItemView *list = listOf(widget);
        const QModelIndex entry = list ? entryNamed(*list, m_entryPath) : QModelIndex();
        if (!entry.isValid())
            return;
        list->scrollTo(entry);
        const QRect row = list->visualRect(entry);
        point = clampedTo(row, row.topLeft() + m_point);
    }
    const bool press =
        event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (press && event.spontaneous())
        giveClickFocus(widget);
    const std::unique_ptr<QSinglePointEvent> copy = copyAt(event, widget, point);
    QCoreApplication::sendEvent(widget, copy.get());
}

} // namespace ui
