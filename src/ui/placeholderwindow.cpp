/*
 * Builds a window from a single parentless label, which the caller must show and delete.
 */
#include "placeholderwindow.h"

#include <QLabel>

namespace ui {

QWidget *makePlaceholderWindow()
{
    auto *label = new QLabel(QStringLiteral("Namesmith: the windows are not built yet."));
    label->setWindowTitle(QStringLiteral("    Namesmith"));
    label->setMargin(24);
    return label;
}

} // namespace ui
