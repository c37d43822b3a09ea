// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {
class SettingsStore;
}

namespace options {

class OptionControls;

// Fills the five controls from the store, key by key; an absent entry leaves its control as
// it is. Writes nothing.
void restoreOptions(OptionControls &controls, runtime::SettingsStore &store);
// Writes all five controls to the store, key by key in one batch, so that they land together
// or not at all. Throws runtime::RuntimeError when the store cannot be written, so that a
// failed save is never silent.
void saveOptions(const OptionControls &controls, runtime::SettingsStore &store);

} // namespace options
