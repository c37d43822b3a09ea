// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/settingsbatch.h"

#include "runtime/settingsstore.h"

namespace runtime {

SettingsBatch::SettingsBatch(SettingsStore &store) : m_store(store)
{
    m_store.beginWrites();
}

SettingsBatch::~SettingsBatch()
{
    if (m_open)
        m_store.discardWrites();
}

void SettingsBatch::commit()
{
    // The store ends the batch even when the commit throws, so there is nothing left to drop.
    m_open = false;
    m_store.commitWrites();
}

} // namespace runtime
