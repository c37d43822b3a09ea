// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "options/optioncontrols.h"

#include <array>

namespace controls {
class CheckBox;
class OptionButton;
} // namespace controls

namespace ui {

// The main window's five option widgets as the option store and a Set Case run read them,
// answered from the live widgets.
class OptionWidgets : public options::OptionControls
{
public:
    OptionWidgets(controls::CheckBox *files, controls::CheckBox *folders,
                  controls::CheckBox *autoClose, controls::OptionButton *lowerCase,
                  controls::OptionButton *upperCase);

    qint16 checkValue(options::CheckOption option) const override;
    void setCheckValue(options::CheckOption option, qint16 value) override;
    bool choiceValue(options::ChoiceOption option) const override;
    void setChoiceValue(options::ChoiceOption option, bool value) override;

    controls::CheckBox *checkBox(options::CheckOption option) const;
    controls::OptionButton *optionButton(options::ChoiceOption option) const;
    const std::array<controls::CheckBox *, 3> &checkBoxes() const { return m_checkBoxes; }
    const std::array<controls::OptionButton *, 2> &optionButtons() const { return m_optionButtons; }

private:
    std::array<controls::CheckBox *, 3> m_checkBoxes;
    std::array<controls::OptionButton *, 2> m_optionButtons;
};

} // namespace ui
