// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace ui {

// The main window's client area: the controls at their design places as long as the window
// has its design size, which is also its smallest. When the user enlarges it, each edge of a
// control follows the growth as it is told: not at all, by half, or wholly.
class ClientArea : public QWidget
{
    Q_OBJECT

public:
    enum class Follows
    {
        Nothing, // the edge keeps its distance to the left or top
        Half,    // it moves by half the growth: two neighbours share it
        All,     // it keeps its distance to the right or bottom
    };
    struct Edges
    {
        Follows left;
        Follows right;
        Follows top;
        Follows bottom;
    };

    explicit ClientArea(QSize design, QWidget *parent = nullptr);

    // Puts control at design and keeps it there, its edges following the growth by edges.
    void place(QWidget *control, const QRect &design, Edges edges);

    QSize sizeHint() const override { return m_design; }
    QSize minimumSizeHint() const override { return m_design; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed
    {
        QPointer<QWidget> control;
        QRect design;
        Edges edges;
    };

    QRect geometryAt(const Placed &placed, QSize growth) const;

    QSize m_design;
    std::vector<Placed> m_placed;
};

} // namespace ui
