// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/runtimeerror.h"
#include "runtime/settingsstore.h"

#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace runtime {

// The settings store on QSettings, organisation "Namesmith", one store per application name,
// sections as groups, every value a text. Holds no copy of any entry: each read reads the store
// itself, and a write outside a batch writes it at once; only a batch's writes are held until
// its commit.
//
// A write, or a batch's commit, goes to disk before it returns and replaces the file as a whole:
// the new file is written beside the old one, every write checked, flushed and synced, and only
// then renamed over it, so a crash, a full disk or a size limit leaves the old file or the new
// one, never a part of either, and a write that did not land is reported. The INI files are
// written here in QSettings' own form, which QSettings reads; the Windows registry is written by
// QSettings. A batch's writes to one application go into one such replacement; a batch over
// several applications is all or nothing per application's file. A save also clears what a
// killed save left beside the file (a stale lock, an old temporary file).
class QSettingsStore : public SettingsStore
{
public:
    // The user's own store in the platform's native form: on Linux the INI file
    // Namesmith/<application>.conf under $XDG_CONFIG_HOME (else ~/.config), on Windows the
    // registry under HKEY_CURRENT_USER\Software\Namesmith, on macOS the user's preferences.
    // System-wide files are never consulted.
    QSettingsStore();
    // INI files laid out as the native store is on Linux, but under folder:
    // folder/Namesmith/<application>.conf. Gives tests a store of their own.
    explicit QSettingsStore(QString folder);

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
    struct Write
    {
        QString application;
        QString section;
        QString key;
        QString text;
    };

    // The INI file of the application, or nothing where the store is the registry.
    std::optional<QString> iniFile(const QString &application) const;
    std::unique_ptr<QSettings> open(const QString &application) const;
    QString readText(const QString &application, const QString &section, const QString &key,
                     const QString &defaultText);
    void warnIfUnreadable(const QSettings &settings);
    void store(const std::vector<Write> &writes) const;
    void storeInFile(const QString &application, const std::vector<Write> &writes) const;
    void storeInIniFile(const QString &filePath, const QString &application,
                        const std::vector<Write> &writes, const QStringList &entries) const;
    void storeInNativeStore(const QString &application, const std::vector<Write> &writes,
                            const QStringList &entries) const;
    static RuntimeError saveError(const QStringList &entries, const QString &store,
                                  const QString &reason);
    QString describeWriteFailure(const QSettings &settings) const;

    std::optional<QString> m_folder;
    // The writes of the open batch, in the order they were made.
    std::optional<std::vector<Write>> m_batch;
    // Per settings file, the read fault last warned of, so that reading key by key warns once.
    QHash<QString, QSettings::Status> m_warnedReadStatus;
};

} // namespace runtime
