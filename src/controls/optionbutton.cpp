// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/optionbutton.h"

namespace controls {

OptionButton::OptionButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    setAutoExclusive(false);
}

void OptionButton::setValue(bool value)
{
    if (value && parentWidget()) {
        const auto group = parentWidget()->findChildren<OptionButton *>(Qt::FindDirectChildrenOnly);
        for (OptionButton *other : group) {
            if (other != this)
                other->setChecked(false);
        }
    }
    setChecked(value);
}

// A click selects; a click on the selected button leaves it selected, as with any radio button.
void OptionButton::nextCheckState()
{
    setValue(true);
}

} // namespace controls
