// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace runtime {

// The per-user store of texts addressed by application, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text, or the default made text (integerToText / booleanToText) when the
    // entry is absent. A present but empty entry is not absent.
    virtual QString readSetting(const QString &application, const QString &section,
                                const QString &key, qint16 defaultValue) = 0;
    virtual QString readSetting(const QString &application, const QString &section,
                                const QString &key, bool defaultValue) = 0;
    // Stores the text, creating what is missing. Throws RuntimeError, naming the store and the
    // reason, when the store cannot be written. Between beginWrites and the end of the batch
    // the text is only held, in the order of the calls.
    virtual void writeSetting(const QString &application, const QString &section,
                              const QString &key, const QString &text) = 0;

    // A batch of writes lands as one: either every entry of it holds its new text or none
    // does, and the store is replaced and checked once, not once per entry. Use SettingsBatch,
    // which ends the batch whichever way the writes go.
    virtual void beginWrites() = 0;
    // Stores the held writes and ends the batch. Throws RuntimeError, naming the store, the
    // entries and the reason, when they cannot be stored; the store then holds what it held
    // before the batch.
    virtual void commitWrites() = 0;
    // Drops the held writes and ends the batch; the store is left as it was.
    virtual void discardWrites() noexcept = 0;
};

} // namespace runtime
