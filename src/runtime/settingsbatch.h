// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {

class SettingsStore;

// One batch of writes on a settings store, for as long as it lives: the writes made through
// the store meanwhile land together at commit(), or, if it is never reached (a write or
// anything between them threw), are dropped.
class SettingsBatch
{
public:
    explicit SettingsBatch(SettingsStore &store);
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch &) = delete;
    SettingsBatch &operator=(const SettingsBatch &) = delete;

    // Throws RuntimeError when the writes cannot be stored (SettingsStore::commitWrites).
    void commit();

private:
    SettingsStore &m_store;
    bool m_open = true;
};

} // namespace runtime
