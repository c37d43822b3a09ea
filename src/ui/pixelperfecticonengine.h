// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QIconEngine>

namespace ui {

// An icon drawn by hand at a few sizes and also held as a drawing: at a size that has its own
// pixel image, that image, exactly; at every other size (a high-DPI screen asks for 64 by 64
// where it shows 32 by 32) the drawing rendered afresh, never a blown-up image. Qt's own SVG
// icon engine keeps only one pixel image beside the drawing, so it would render the 16 by 16
// image from the drawing instead of using the one made for that size.
//
// The drawing is read through Qt's SVG plugins at run time; without them the pixel images
// alone remain, scaled as Qt scales any icon.
class PixelPerfectIconEngine : public QIconEngine
{
public:
    PixelPerfectIconEngine(QIcon pixelImages, QIcon drawing);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QIcon m_pixelImages;
    QIcon m_drawing;
};

} // namespace ui
