// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/optionstore.h"

#include "options/optioncontrols.h"
#include "runtime/conversions.h"
#include "runtime/settingsbatch.h"
#include "runtime/settingsstore.h"

#include <QDebug>
#include <QString>

namespace options {

namespace {

QString application()
{
    return QStringLiteral("Namesmith");
}

QString section()
{
    return QStringLiteral("Options");
}

struct CheckEntry
{
    CheckOption option;
    const char16_t *key;
};

struct ChoiceEntry
{
    ChoiceOption option;
    const char16_t *key;
};

// The check boxes come before the option buttons, and "Lower" before "Upper": the default for
// "Upper" is what "Upper Case" holds once "Lower" has been restored, which is what makes a stored
// "True" under "Upper" win.
constexpr CheckEntry checkEntries[] = {
    {CheckOption::Files, u"Files"},
    {CheckOption::Folders, u"Folders"},
    {CheckOption::AutoClose, u"Results"},
};

constexpr ChoiceEntry choiceEntries[] = {
    {ChoiceOption::Lower, u"Lower"},
    {ChoiceOption::Upper, u"Upper"},
};

bool isCheckState(qint16 value)
{
    return value >= 0 && value <= 2;
}

// A settings file edited by hand must not keep the program from starting: the entry is passed
// over as if absent, and the next save writes a proper value over it.
void warnUnreadable(const QString &key, const QString &text, const char *expected)
{
    qWarning().nospace() << "The stored option " << QString(section() + u'/' + key) << " holds "
                         << text << ", which is not " << expected
                         << "; the option keeps its present value.";
}

void restoreCheck(OptionControls &controls, runtime::SettingsStore &store, const CheckEntry &entry)
{
    const QString key = QString::fromUtf16(entry.key);
    const qint16 present = controls.checkValue(entry.option);
    const QString text = store.readSetting(application(), section(), key, present);
    const std::optional<qint16> value = runtime::textToInteger(text);
    if (!value || !isCheckState(*value)) {
        warnUnreadable(key, text, "a check state (0, 1 or 2)");
        return;
    }
    controls.setCheckValue(entry.option, *value);
}

void restoreChoice(OptionControls &controls, runtime::SettingsStore &store,
                   const ChoiceEntry &entry)
{
    const QString key = QString::fromUtf16(entry.key);
    const bool present = controls.choiceValue(entry.option);
    const QString text = store.readSetting(application(), section(), key, present);
    const std::optional<bool> value = runtime::textToBoolean(text);
    if (!value) {
        warnUnreadable(key, text, R"("True" or "False")");
        return;
    }
    controls.setChoiceValue(entry.option, *value);
}

} // namespace

void restoreOptions(OptionControls &controls, runtime::SettingsStore &store)
{
    for (const CheckEntry &entry : checkEntries)
        restoreCheck(controls, store, entry);
    for (const ChoiceEntry &entry : choiceEntries)
        restoreChoice(controls, store, entry);
}

// Key by key as the store is read, but as one batch: a save that fails leaves every entry as
// it was, never some new and some old, and the settings file is replaced once.
void saveOptions(const OptionControls &controls, runtime::SettingsStore &store)
{
    runtime::SettingsBatch batch(store);
    for (const CheckEntry &entry : checkEntries) {
        store.writeSetting(application(), section(), QString::fromUtf16(entry.key),
                           runtime::integerToText(controls.checkValue(entry.option)));
    }
    for (const ChoiceEntry &entry : choiceEntries) {
        store.writeSetting(application(), section(), QString::fromUtf16(entry.key),
                           runtime::booleanToText(controls.choiceValue(entry.option)));
    }
    batch.commit();
}

} // namespace options
