// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/qsettingsstore.h"

#include "runtime/conversions.h"
#include "runtime/iniformat.h"
#include "runtime/nativesettings.h"
#include "runtime/runtimeerror.h"
#include "runtime/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>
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
// outside, else the system's own reason where there is one.
QString reasonFileCannotBeWritten(const QString &filePath, const QString &systemReason = {})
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
    if (!systemReason.isEmpty())
        return QStringLiteral("the file could not be written: %1").arg(systemReason);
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

// QSettings' own form of a key: no empty parts, so "Options//Files/" is "Options/Files".
QString normalisedKey(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The spelling the file already has for the key, where the platform takes both for one key.
QString keyAsStored(const QString &key, const QStringList &storedKeys)
{
    if (nativesettings::keysIgnoreCase()) {
        for (const QString &stored : storedKeys) {
            if (stored.compare(key, Qt::CaseInsensitive) == 0)
                return stored;
        }
    }
    return key;
}

void put(ini::Sections &sections, const QString &key, const QVariant &value)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0)
        sections[QString()][key] = value;
    else
        sections[key.left(slash)][key.mid(slash + 1)] = value;
}

// Qt names a temporary file after the file it stands in for, a dot and six random letters.
// Only those mixing the cases in no word's way are taken for one: removing a copy the user
// made ("Namesmith.conf.backup", ".Before") would lose it, while a leftover passed over costs
// a few bytes.
bool isTemporaryFileName(const QString &name, const QString &fileName)
{
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + QLatin1Char('.')))
        return false;
    const QStringView letters = QStringView(name).last(6);
    const auto isIn = [&](char16_t first, char16_t last) {
        return std::any_of(letters.begin(), letters.end(),
                           [&](QChar c) { return c.unicode() >= first && c.unicode() <= last; });
    };
    const bool allLetters = std::all_of(letters.begin(), letters.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    const bool capitalised = letters.first().isUpper() && letters.sliced(1).toString().isLower();
    return allLetters && isIn(u'a', u'z') && isIn(u'A', u'Z') && !capitalised;
}

// A save killed part-way leaves beside the file what it had made: the lock file of QSettings,
// which wrote the file before, or a temporary file where the file system has no unnamed ones.
// A lock still held, and a temporary file so young that another copy of the program may be
// saving through it right now, are left alone.
void removeLeftoversOfKilledSaves(const QString &filePath)
{
    const QString lockPath = filePath + QStringLiteral(".lock");
    if (QFileInfo::exists(lockPath)) {
        QLockFile lock(lockPath);
        // Takes a stale lock over; unlocking then removes it.
        if (lock.tryLock(0))
            lock.unlock();
    }

    const QFileInfo file(filePath);
    const QDir folder = file.absoluteDir();
    const QDateTime oldEnough = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QStringList candidates = folder.entryList({file.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        const QFileInfo candidate(folder.filePath(name));
        if (!isTemporaryFileName(name, file.fileName()) || candidate.lastModified() >= oldEnough)
            continue;
        if (!QFile::remove(candidate.filePath())) {
            qWarning().noquote() << QStringLiteral("Cannot remove %1, left by a save that did "
                                                   "not finish.")
                                        .arg(native(candidate.filePath()));
        }
    }
}

// QSettings keeps, per process, what it last read of a file for as long as the file's size and
// modification time (to the millisecond) stay the same; a new file of the old one's size,
// written within the same tick of the clock, would pass for the old one and the next read and
// save would miss what it holds. The new file's time is then set a millisecond later. A failure
// to do so costs only that, so it is not the save's failure.
void setApartFromOldFile(const QString &filePath, qint64 oldSize, const QDateTime &oldTime)
{
    const QFileInfo after(filePath);
    if (after.size() != oldSize || after.lastModified() != oldTime)
        return;
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
}

} // namespace

QSettingsStore::QSettingsStore() = default;

QSettingsStore::QSettingsStore(QString folder) : m_folder(std::move(folder)) {}

std::optional<QString> QSettingsStore::iniFile(const QString &application) const
{
    if (m_folder)
        return QDir(*m_folder).filePath(
            QStringLiteral("%1/%2.conf").arg(organisation(), application));
    return nativesettings::iniFile(organisation(), application);
}

std::unique_ptr<QSettings> QSettingsStore::open(const QString &application) const
{
    std::unique_ptr<QSettings> settings;
    if (m_folder) {
        settings = std::make_unique<QSettings>(*iniFile(application), QSettings::IniFormat);
    } else {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               organisation(), application);
        // Otherwise a key missing from the user's file would be looked up in the
        // organisation-wide and the system-wide files, which are not the user's options.
        settings->setFallbacksEnabled(false);
    }
    // Qt's default, stated because the all-or-nothing write to the registry depends on it.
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

void QSettingsStore::storeInFile(const QString &application, const std::vector<Write> &writes) const
{
    QStringList entries;
    for (const Write &write : writes) {
        if (write.application == application)
            entries.append(QStringLiteral("\"%1/%2\"").arg(write.section, write.key));
    }
    if (const std::optional<QString> file = iniFile(application))
        storeInIniFile(*file, application, writes, entries);
    else
        storeInNativeStore(application, writes, entries);
}

// The file is written here, not by QSettings: Qt 6.4 commits its new file after a write that
// failed for want of room, and its lock file can take the last free block first, so a nearly
// full disk left the options empty with no error. QSettings still reads the file, so it has
// QSettings' form and keys; the whole new file is on the disk before it replaces the old one.
void QSettingsStore::storeInIniFile(const QString &filePath, const QString &application,
                                    const std::vector<Write> &writes,
                                    const QStringList &entries) const
{
    removeLeftoversOfKilledSaves(filePath);
    const QFileInfo before(filePath);
    const qint64 oldSize = before.exists() ? before.size() : -1;
    const QDateTime oldTime = before.lastModified();

    // Lines that are not settings (QSettings::FormatError) are dropped and the readable entries
    // kept, as QSettings did; a file that cannot be read at all is not written over.
    const std::unique_ptr<QSettings> reader = open(application);
    const QStringList storedKeys = reader->allKeys();
    if (reader->status() == QSettings::AccessError && QFileInfo::exists(filePath))
        throw saveError(entries, filePath, reasonFileCannotBeWritten(filePath));

    ini::Sections sections;
    for (const QString &key : storedKeys)
        put(sections, key, reader->value(key));
    for (const Write &write : writes) {
        if (write.application != application)
            continue;
        const QString key = normalisedKey(write.section + QLatin1Char('/') + write.key);
        put(sections, keyAsStored(key, storedKeys), write.text);
    }
    const QByteArray contents = ini::fileContents(sections, nativesettings::iniLineEnd());

    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        throw saveError(entries, filePath, reasonFileCannotBeWritten(filePath));
    if (const QString reason = replaceWholeFile(filePath, contents); !reason.isEmpty())
        throw saveError(entries, filePath, reasonFileCannotBeWritten(filePath, reason));
    setApartFromOldFile(filePath, oldSize, oldTime);
}

// The writes to one application, all in one settings object, synced and checked once: the
// store is replaced once, with every entry new, or, when the write is refused, not at all.
void QSettingsStore::storeInNativeStore(const QString &application,
                                        const std::vector<Write> &writes,
                                        const QStringList &entries) const
{
    // QSettings keeps the first error it meets. Reading a store with entries it cannot parse
    // sets FormatError, which would then hide whether the write itself failed. So one object
    // takes the reading and its errors; the writer, opened while the reader lives, shares what
    // was read and reports on the write alone.
    const std::unique_ptr<QSettings> reader = open(application);
    reader->allKeys();

    const std::unique_ptr<QSettings> writer = open(application);
    for (const Write &write : writes) {
        if (write.application != application)
            continue;
        writer->beginGroup(write.section);
        writer->setValue(write.key, write.text);
        writer->endGroup();
    }
    writer->sync();
    if (writer->status() != QSettings::NoError)
        throw saveError(entries, writer->fileName(), describeWriteFailure(*writer));
}

RuntimeError QSettingsStore::saveError(const QStringList &entries, const QString &store,
                                       const QString &reason)
{
    return RuntimeError(errors::PathFileAccessError,
                        QStringLiteral("Cannot save the %1 in %2: %3.")
                            .arg(describeEntries(entries), native(store), reason));
}

QString QSettingsStore::describeWriteFailure(const QSettings &settings) const
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("the settings file is not in a form that can be updated");
    if (const std::optional<QString> reason = nativesettings::storeWriteFailure())
        return *reason;
    return reasonFileCannotBeWritten(settings.fileName());
}

} // namespace runtime
