// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/focusmark.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <QWidget>

namespace controls {

namespace {

// The flag Qt sets on a window when Tab moves its focus; the styles read it from there. Qt
// clears it each time the window is shown, so it is set again then, and when the window
// becomes the active one.
class KeyboardFocusFlag : public QObject
{
public:
    explicit KeyboardFocusFlag(QWidget &window) : QObject(&window), m_window(window)
    {
        m_window.setAttribute(Qt::WA_KeyboardFocusChange);
        m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window &&
            (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
            m_window.setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }

private:
    QWidget &m_window;
};

} // namespace

void showFocusFromStart(QWidget &window)
{
    new KeyboardFocusFlag(*window.window());
}

void drawFocusMark(QPainter &painter, const QRect &rect, const QPalette &palette, bool onHighlight)
{
    painter.save();
    // One pixel of the window's scale wide, dotted like the classic focus rectangle; cosmetic
    // pens would stay one device pixel thin on a screen of twice the scale.
    QPen pen(palette.color(onHighlight ? QPalette::HighlightedText : QPalette::Text), 1.0,
             Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void drawEmptyListFocus(QListView &view)
{
    if (!view.hasFocus() || view.currentIndex().isValid())
        return;
    QPainter painter(view.viewport());
    drawFocusMark(painter, view.viewport()->rect().adjusted(1, 1, -1, -1), view.palette(), false);
}

} // namespace controls
