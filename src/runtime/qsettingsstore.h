#pragma once

#include "settingsstore.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace runtime {

// The settings store on QSettings, organisation "Namesmith", one store per application name,
// sections as groups, every value a text. Holds no copy of any entry: each call reads or
// writes the store itself.
//
// A write goes to disk before WriteSetting returns, and replaces the file as a whole (QSettings
// writes a new file and renames it over the old one), so a crash or a full disk leaves the old
// file or the new one, never a part of either.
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

    QString ReadSetting(const QString &application, const QString &section, const QString &key,
                        qint16 defaultValue) override;
    QString ReadSetting(const QString &application, const QString &section, const QString &key,
                        bool defaultValue) override;
    void WriteSetting(const QString &application, const QString &section, const QString &key,
                      const QString &text) override;

private:
    std::unique_ptr<QSettings> open(const QString &application) const;
    QString readText(const QString &application, const QString &section, const QString &key,
                     const QString &defaultText) const;
    QString describeWriteFailure(const QSettings &settings) const;

    std::optional<QString> m_folder;
};

} // namespace runtime
