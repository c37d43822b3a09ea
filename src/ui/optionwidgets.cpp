// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/optionwidgets.h"

#include "controls/checkbox.h"
#include "controls/optionbutton.h"

namespace ui {

// The positions set here are the ones checkBox() and optionButton() index by: Files 0, Folders 1
// and Auto Close 2; Lower 0 and Upper 1. Change the order here and there together, or one option's
// value would be read from another's widget. The pointers are borrowed; this class deletes none of
// them.
OptionWidgets::OptionWidgets(controls::CheckBox *files, controls::CheckBox *folders,
                             controls::CheckBox *autoClose, controls::OptionButton *lowerCase,
                             controls::OptionButton *upperCase)
    : m_checkBoxes{files, folders, autoClose}, m_optionButtons{lowerCase, upperCase}
{
}

controls::CheckBox *OptionWidgets::checkBox(options::CheckOption option) const
{
    switch (option) {
    case options::CheckOption::Files:
        return m_checkBoxes[0];
    case options::CheckOption::Folders:
        return m_checkBoxes[1];
    case options::CheckOption::AutoClose:
        return m_checkBoxes[2];
    }
    // The switch has no default, so each new CheckOption needs its own case: reaching this point
    // is undefined behaviour.
    Q_UNREACHABLE();
}

controls::OptionButton *OptionWidgets::optionButton(options::ChoiceOption option) const
{
    // Every value other than Lower is answered with the upper case button.
    return option == options::ChoiceOption::Lower ? m_optionButtons[0] : m_optionButtons[1];
}

qint16 OptionWidgets::checkValue(options::CheckOption option) const
{
    return checkBox(option)->value();
}

void OptionWidgets::setCheckValue(options::CheckOption option, qint16 value)
{
    checkBox(option)->setValue(value);
}

bool OptionWidgets::choiceValue(options::ChoiceOption option) const
{
    return optionButton(option)->value();
}

void OptionWidgets::setChoiceValue(options::ChoiceOption option, bool value)
{
    optionButton(option)->setValue(value);
}

} // namespace ui
