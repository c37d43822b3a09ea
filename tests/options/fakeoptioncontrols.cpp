// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakeoptioncontrols.h"

#include "runtime/runtimeerror.h"

#include <QString>

using options::CheckOption;
using options::ChoiceOption;

namespace {

// The enumerator's number is the array slot, so the initializers in the header must follow the
// order of the enum.
std::size_t indexOf(CheckOption option)
{
    return static_cast<std::size_t>(option);
}

std::size_t indexOf(ChoiceOption option)
{
    return static_cast<std::size_t>(option);
}

} // namespace

qint16 FakeOptionControls::checkValue(CheckOption option) const
{
    return m_checks.at(indexOf(option));
}

void FakeOptionControls::setCheckValue(CheckOption option, qint16 value)
{
    if (value < 0 || value > 2) {
        throw runtime::RuntimeError(runtime::errors::InvalidPropertyValue,
                                    QStringLiteral("Invalid property value: %1").arg(value));
    }
    m_checks.at(indexOf(option)) = value;
}

bool FakeOptionControls::choiceValue(ChoiceOption option) const
{
    return m_choices.at(indexOf(option));
}

void FakeOptionControls::setChoiceValue(ChoiceOption option, bool value)
{
    // Selecting a button clears the whole group first: Upper set to true while Lower is on leaves
    // only Upper. A false clears just its own button, so the group can end with neither selected.
    if (value)
        m_choices.fill(false);
    m_choices.at(indexOf(option)) = value;
}
