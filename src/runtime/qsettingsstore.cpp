// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/qsettingsstore.h"

#include "runtime/conversions.h"
#include "runtime/runtimeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace runtime {

namespace {

QString organisation()
{
    return QStringLiteral("Namesmith");
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every entry we write is a text. One edited by hand may have been read by QSettings as a list
// ("1, 2") or as one of its own encoded types; it is handed on as text all the same, so that
// the caller judges it and can name it.
QString textOf(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void warnOfUnreadableFile(QSettings::Status status, const QString &fileName)
{
    switch (status) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        qWarning().noquote() << QStringLiteral("Cannot read the settings file %1; its entries "
                                               "count as absent.")
                                    .arg(native(fileName));
        return;
    case QSettings::FormatError:
        qWarning().noquote() << QStringLiteral("The settings file %1 holds lines that are not "
                                               "settings; they are ignored and dropped by the "
                                               "next save.")
                                    .arg(native(fileName));
        return;
    }
}

// The first thing on the way to the file that stands in the way, as far as it can be seen from
// outside: QSettings reports only that access failed.
QString reasonFileCannotBeWritten(const QString &filePath)
{
    const QFileInfo file(filePath);
    if (file.isDir())
        return QStringLiteral("the settings file is a folder");
    if (file.exists() && !file.isReadable())
        return QStringLiteral("the settings file cannot be read");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the settings file is read-only");

    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder").arg(native(folder.absoluteFilePath()));
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 cannot be written")
            .arg(native(folder.absoluteFilePath()));
    return QStringLiteral("the file could not be replaced; the disk may be full or read-only");
}

// The setting "Options/Files", or the settings "Options/Files", "Options/Folders" and
// "Options/Results".
QString describeEntries(QStringList entries)
{
    if (entries.size() == 1)
        return QStringLiteral("setting ") + entries.first();
    const QString last = entries.takeLast();
    return QStringLiteral("settings %1 and %2").arg(entries.join(QStringLiteral(", ")), last);
}

} // namespace

QSettingsStore::QSettingsStore() = default;

QSettingsStore::QSettingsStore(QString folder) : m_folder(std::move(folder)) {}

std::unique_ptr<QSettings> QSettingsStore::open(const QString &application) const
{
    std::unique_ptr<QSettings> settings;
    if (m_folder) {
        const QString file = QStringLiteral("%1/%2.conf").arg(organisation(), application);
        settings =
            std::make_unique<QSettings>(QDir(*m_folder).filePath(file), QSettings::IniFormat);
    } else {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               organisation(), application);
        // Otherwise a key missing from the user's file would be looked up in the
        // organisation-wide and the system-wide files, which are not the user's options.
        settings->setFallbacksEnabled(false);
    }
    // Qt's default, stated because the all-or-nothing write depends on it.
    settings->setAtomicSyncRequired(true);
    return settings;
}

QString QSettingsStore::readSetting(const QString &application, const QString &section,
                                    const QString &key, qint16 defaultValue)
{
    return readText(application, section, key, integerToText(defaultValue));
}

QString QSettingsStore::readSetting(const QString &application, const QString &section,
                                    const QString &key, bool defaultValue)
{
    return readText(application, section, key, booleanToText(defaultValue));
}

QString QSettingsStore::readText(const QString &application, const QString &section,
                                 const QString &key, const QString &defaultText)
{
    const std::unique_ptr<QSettings> settings = open(application);
    settings->beginGroup(section);
    // contains, not an empty value: an entry that holds the empty text is present.
    const bool present = settings->contains(key);
    const QString text = present ? textOf(settings->value(key)) : defaultText;
    settings->endGroup();
    warnIfUnreadable(*settings);
    return text;
}

// Each read opens the file anew, so a restore of five entries meets the same fault five
// times; it is told when it first shows, and again only once the file's state has changed.
void QSettingsStore::warnIfUnreadable(const QSettings &settings)
{
    QSettings::Status &warned = m_warnedReadStatus[settings.fileName()];
    if (settings.status() == warned)
        return;
    warned = settings.status();
    warnOfUnreadableFile(warned, settings.fileName());
}

void QSettingsStore::writeSetting(const QString &application, const QString &section,
                                  const QString &key, const QString &text)
{
    if (m_batch)
        m_batch->push_back({application, section, key, text});
    else
        store({{application, section, key, text}});
}

void QSettingsStore::beginWrites()
{
    Q_ASSERT(!m_batch);
    m_batch.emplace();
}

void QSettingsStore::commitWrites()
{
    Q_ASSERT(m_batch);
    const std::vector<Write> writes = std::move(*m_batch);
    m_batch.reset();
    store(writes);
}

void QSettingsStore::discardWrites() noexcept
{
    m_batch.reset();
}

void QSettingsStore::store(const std::vector<Write> &writes) const
{
    QStringList applications;
    for (const Write &write : writes) {
        if (!applications.contains(write.application))
            applications.append(write.application);
    }
    for (const QString &application : applications)
        storeInFile(application, writes);
}

// The writes to one application, all in one settings object, synced and checked once: the
// file is replaced once, with every entry new, or, when the write is refused, not at all.
void QSettingsStore::storeInFile(const QString &application, const std::vector<Write> &writes) const
{
    // QSettings keeps the first error it meets. Reading a file with lines that are not settings
    // sets FormatError, which would then hide whether the write itself failed. So one object
    // takes the reading and its errors; the writer, opened while the reader lives, shares the
    // file already parsed and reports on the write alone. (Such a file is still written: its
    // readable entries are kept and the unreadable lines dropped.)
    const std::unique_ptr<QSettings> reader = open(application);
    reader->allKeys();

    const std::unique_ptr<QSettings> writer = open(application);
    QStringList entries;
    for (const Write &write : writes) {
        if (write.application != application)
            continue;
        writer->beginGroup(write.section);
        writer->setValue(write.key, write.text);
        writer->endGroup();
        entries.append(QStringLiteral("\"%1/%2\"").arg(write.section, write.key));
    }
    writer->sync();
    if (writer->status() != QSettings::NoError) {
        throw RuntimeError(errors::PathFileAccessError,
                           QStringLiteral("Cannot save the %1 in %2: %3.")
                               .arg(describeEntries(entries), native(writer->fileName()),
                                    describeWriteFailure(*writer)));
    }
}

QString QSettingsStore::describeWriteFailure(const QSettings &settings) const
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("the settings file is not in a form that can be updated");
#ifdef Q_OS_WIN
    if (!m_folder)
        return QStringLiteral("the registry key cannot be written");
#endif
    return reasonFileCannotBeWritten(settings.fileName());
}

} // namespace runtime
