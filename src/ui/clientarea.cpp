// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/clientarea.h"

#include <QResizeEvent>

#include <algorithm>

namespace ui {

namespace {

// Two neighbours that share the growth move their facing edges by the same whole pixels, so
// the gap between them stays; an odd pixel goes to the one on the right.
int shift(ClientArea::Follows follows, int growth)
{
    switch (follows) {
    case ClientArea::Follows::Nothing:
        return 0;
    case ClientArea::Follows::Half:
        return growth / 2;
    case ClientArea::Follows::All:
        return growth;
    }
    Q_UNREACHABLE();
}

} // namespace

ClientArea::ClientArea(QSize design, QWidget *parent) : QWidget(parent), m_design(design)
{
    setMinimumSize(design);
}

void ClientArea::place(QWidget *control, const QRect &design, Edges edges)
{
    m_placed.push_back({control, design, edges});
    control->setGeometry(geometryAt(m_placed.back(), size() - m_design));
}

QRect ClientArea::geometryAt(const Placed &placed, QSize growth) const
{
    // Never below the design: until the window manager has applied the minimum, a smaller
    // size may pass by.
    const int dx = std::max(growth.width(), 0);
    const int dy = std::max(growth.height(), 0);
    const Edges &edges = placed.edges;
    QRect geometry = placed.design;
    geometry.setLeft(geometry.left() + shift(edges.left, dx));
    geometry.setRight(geometry.right() + shift(edges.right, dx));
    geometry.setTop(geometry.top() + shift(edges.top, dy));
    geometry.setBottom(geometry.bottom() + shift(edges.bottom, dy));
    return geometry;
}

void ClientArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize growth = event->size() - m_design;
    for (const Placed &placed : m_placed) {
        if (placed.control)
            placed.control->setGeometry(geometryAt(placed, growth));
    }
}

} // namespace ui
