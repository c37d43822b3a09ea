// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "options/optioncontrols.h"

#include <array>

// The five option controls as the main window creates them ("Files" and "Folders" checked,
// "Auto Close" clear, "Lower Case" selected), behaving as the real ones do: a check value
// outside 0..2 is refused with runtime error 380, and the two option buttons are one group.
class FakeOptionControls : public options::OptionControls
{
public:
    qint16 checkValue(options::CheckOption option) const override;
    void setCheckValue(options::CheckOption option, qint16 value) override;
    bool choiceValue(options::ChoiceOption option) const override;
    void setChoiceValue(options::ChoiceOption option, bool value) override;

private:
    std::array<qint16, 3> m_checks{options::designCheckValue(options::CheckOption::Files),
                                   options::designCheckValue(options::CheckOption::Folders),
                                   options::designCheckValue(options::CheckOption::AutoClose)};
    std::array<bool, 2> m_choices{options::designChoiceValue(options::ChoiceOption::Lower),
                                  options::designChoiceValue(options::ChoiceOption::Upper)};
};
