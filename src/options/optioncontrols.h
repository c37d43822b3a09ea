// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace options {

enum class CheckOption
{
    Files,     // "Files" check box, key "Files"
    Folders,   // "Folders" check box, key "Folders"
    AutoClose, // "Auto Close" check box, key "Results"
};

enum class ChoiceOption
{
    Lower, // "Lower Case" option, key "Lower"
    Upper, // "Upper Case", key "Upper"
};

// The options as the main window is designed: "Files" and "Folders" checked, "Auto Close"
// clear, "Lower Case" selected. A first start, with nothing stored, keeps them.
constexpr qint16 designCheckValue(CheckOption option)
{
    return option == CheckOption::AutoClose ? 0 : 1;
}

constexpr bool designChoiceValue(ChoiceOption option)
{
    return option == ChoiceOption::Lower;
}

// The five controls that hold the options, as the option store reads and sets them.
// setCheckValue refuses anything but 0, 1, 2 with runtime::RuntimeError; setting a choice true
// clears the other one, setting it false clears only that one.
class OptionControls
{
public:
    virtual ~OptionControls() = default;
    virtual qint16 checkValue(CheckOption option) const = 0;
    virtual void setCheckValue(CheckOption option, qint16 value) = 0;
    virtual bool choiceValue(ChoiceOption option) const = 0;
    virtual void setChoiceValue(ChoiceOption option, bool value) = 0;
};

} // namespace options
