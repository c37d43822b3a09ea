// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakesettingsstore.h"

#include "runtime/conversions.h"

#include <QStringList>

namespace {

// Stores settings in a map whose keys join application, section and key with slashes. Outside a
// batch a write lands at once; between beginWrites and commitWrites it goes to a second map, which
// is merged on commit or dropped on discard. Reads look only at landed entries, so a batch's
// writes stay unseen until its commit.
QString pathOf(const QString &application, const QString &section, const QString &key)
{
    return QStringList{application, section, key}.join(u'/');
}

} // namespace

FakeSettingsStore::FakeSettingsStore(FakeCallLog &log) : m_log(log) {}

QString FakeSettingsStore::readSetting(const QString &application, const QString &section,
                                       const QString &key, qint16 defaultValue)
{
    // Both overloads end in read, so they share the log name "readSetting" and one occurrence
    // count for planned faults.
    return read(application, section, key, runtime::integerToText(defaultValue));
}

QString FakeSettingsStore::readSetting(const QString &application, const QString &section,
                                       const QString &key, bool defaultValue)
{
    return read(application, section, key, runtime::booleanToText(defaultValue));
}

QString FakeSettingsStore::read(const QString &application, const QString &section,
                                const QString &key, const QString &defaultText)
{
    m_log.record(QStringLiteral("readSetting"), {application, section, key, defaultText});
    return m_entries.value(pathOf(application, section, key), defaultText);
}

void FakeSettingsStore::writeSetting(const QString &application, const QString &section,
                                     const QString &key, const QString &text)
{
    m_log.record(QStringLiteral("writeSetting"), {application, section, key, text});
    (m_batch ? *m_batch : m_entries).insert(pathOf(application, section, key), text);
}

void FakeSettingsStore::beginWrites()
{
    m_log.record(QStringLiteral("beginWrites"));
    // Starts an empty batch; writes held by one still open are dropped.
    m_batch.emplace();
}

// As the real store, the batch ends whether or not its writes land.
void FakeSettingsStore::commitWrites()
{
    // The batch is taken out before the call is recorded, so a planned fault loses its writes and
    // later writes land directly again. A moved-from optional still counts as holding a value,
    // hence the reset.
    const std::optional<QMap<QString, QString>> held = std::move(m_batch);
    m_batch.reset();
    m_log.record(QStringLiteral("commitWrites"));
    // Without a batch there is nothing to land. Otherwise held texts replace landed ones of the
    // same key.
    if (held)
        m_entries.insert(*held);
}

// Discarding cannot fail: a fault planned for it ends the test loudly, through noexcept.
void FakeSettingsStore::discardWrites() noexcept
{
    m_log.record(QStringLiteral("discardWrites"));
    m_batch.reset();
}
