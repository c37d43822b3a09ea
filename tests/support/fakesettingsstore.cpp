#include "fakesettingsstore.h"

#include "conversions.h"

#include <QStringList>

namespace {

QString pathOf(const QString &application, const QString &section, const QString &key)
{
    return QStringList{application, section, key}.join(u'/');
}

} // namespace

FakeSettingsStore::FakeSettingsStore(FakeCallLog &log) : m_log(log) {}

QString FakeSettingsStore::ReadSetting(const QString &application, const QString &section,
                                       const QString &key, qint16 defaultValue)
{
    return read(application, section, key, runtime::IntegerToText(defaultValue));
}

QString FakeSettingsStore::ReadSetting(const QString &application, const QString &section,
                                       const QString &key, bool defaultValue)
{
    return read(application, section, key, runtime::BooleanToText(defaultValue));
}

QString FakeSettingsStore::read(const QString &application, const QString &section,
                                const QString &key, const QString &defaultText)
{
    m_log.record(QStringLiteral("ReadSetting"), {application, section, key, defaultText});
    return m_entries.value(pathOf(application, section, key), defaultText);
}

void FakeSettingsStore::WriteSetting(const QString &application, const QString &section,
                                     const QString &key, const QString &text)
{
    m_log.record(QStringLiteral("WriteSetting"), {application, section, key, text});
    (m_batch ? *m_batch : m_entries).insert(pathOf(application, section, key), text);
}

void FakeSettingsStore::BeginWrites()
{
    m_log.record(QStringLiteral("BeginWrites"));
    m_batch.emplace();
}

// As the real store, the batch ends whether or not its writes land.
void FakeSettingsStore::CommitWrites()
{
    const std::optional<QMap<QString, QString>> held = std::move(m_batch);
    m_batch.reset();
    m_log.record(QStringLiteral("CommitWrites"));
    if (held)
        m_entries.insert(*held);
}

// Discarding cannot fail: a fault planned for it ends the test loudly, through noexcept.
void FakeSettingsStore::DiscardWrites() noexcept
{
    m_log.record(QStringLiteral("DiscardWrites"));
    m_batch.reset();
}
