#pragma once

#include <QString>
#include <QtGlobal>

namespace runtime {

// The per-user store of texts addressed by application, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text, or the default made text (IntegerToText / BooleanToText) when the
    // entry is absent. A present but empty entry is not absent.
    virtual QString ReadSetting(const QString &application, const QString &section,
                                const QString &key, qint16 defaultValue) = 0;
    virtual QString ReadSetting(const QString &application, const QString &section,
                                const QString &key, bool defaultValue) = 0;
    // Stores the text, creating what is missing. Throws RuntimeError, naming the store and the
    // reason, when the store cannot be written.
    virtual void WriteSetting(const QString &application, const QString &section,
                              const QString &key, const QString &text) = 0;
};

} // namespace runtime
