/*
 * Declares the maker of a parentless window, owned by its caller.
 */
#pragma once

class QWidget;

namespace ui {
QWidget *makePlaceholderWindow();
}
