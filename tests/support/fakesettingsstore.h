// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/settingsstore.h"
#include "support/fakecalllog.h"

#include <QMap>
#include <QString>

#include <optional>

// An in-memory settings store. Every call is recorded in the log before it acts, as
// "writeSetting(application, section, key, text)", "beginWrites", "commitWrites" and
// "discardWrites", so a planned fault stops it before any effect. Writes of a batch are held
// and land together at its commit, as the real store's do.
class FakeSettingsStore : public runtime::SettingsStore
{
public:
    explicit FakeSettingsStore(FakeCallLog &log);

    // "application/section/key" -> text of every entry that landed.
    const QMap<QString, QString> &entries() const { return m_entries; }

    QString readSetting(const QString &application, const QString &section, const QString &key,
                        qint16 defaultValue) override;
    QString readSetting(const QString &application, const QString &section, const QString &key,
                        bool defaultValue) override;
    void writeSetting(const QString &application, const QString &section, const QString &key,
                      const QString &text) override;
    void beginWrites() override;
    void commitWrites() override;
    void discardWrites() noexcept override;

private:
    QString read(const QString &application, const QString &section, const QString &key,
                 const QString &defaultText);

    FakeCallLog &m_log;
    QMap<QString, QString> m_entries;
    std::optional<QMap<QString, QString>> m_batch;
};
