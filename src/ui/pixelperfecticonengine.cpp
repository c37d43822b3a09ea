// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pixelperfecticonengine.h"

#include <QPainter>

namespace ui {

PixelPerfectIconEngine::PixelPerfectIconEngine(QIcon pixelImages, QIcon drawing)
    : m_pixelImages(std::move(pixelImages)), m_drawing(std::move(drawing))
{
}

void PixelPerfectIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                                   QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
}

QPixmap PixelPerfectIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const bool ownSize = m_pixelImages.availableSizes(mode, state).contains(size);
    if (ownSize || m_drawing.isNull())
        return m_pixelImages.pixmap(size, 1.0, mode, state);
    return m_drawing.pixmap(size, 1.0, mode, state);
}

// The sizes the window system is offered: the pixel images' own, and, with the drawing, a
// few larger ones for high-DPI panels and task switchers.
QList<QSize> PixelPerfectIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes = m_pixelImages.availableSizes(mode, state);
    if (!m_drawing.isNull()) {
        for (int side : {64, 128}) {
            if (!sizes.contains(QSize(side, side)))
                sizes.append(QSize(side, side));
        }
    }
    return sizes;
}

QIconEngine *PixelPerfectIconEngine::clone() const
{
    return new PixelPerfectIconEngine(m_pixelImages, m_drawing);
}

QString PixelPerfectIconEngine::key() const
{
    return QStringLiteral("PixelPerfectIconEngine");
}

} // namespace ui
