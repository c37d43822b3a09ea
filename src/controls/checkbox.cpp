// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/checkbox.h"

#include "runtime/runtimeerror.h"

namespace controls {

CheckBox::CheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    // Tristate so that the grayed state can be shown; nextCheckState keeps the user out of it.
    setTristate(true);
}

// Qt numbers the states Unchecked 0, PartiallyChecked 1, Checked 2; the check state has
// checked and grayed the other way round, so the two are mapped by name, never cast.
qint16 CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

void CheckBox::setValue(qint16 value)
{
    switch (value) {
    case 0:
        setCheckState(Qt::Unchecked);
        return;
    case 1:
        setCheckState(Qt::Checked);
        return;
    case 2:
        setCheckState(Qt::PartiallyChecked);
        return;
    }
    throw runtime::RuntimeError(
        runtime::errors::InvalidPropertyValue,
        QStringLiteral("Invalid property value: the check box \"%1\" holds 0, 1 "
                       "or 2, not %2.")
            .arg(text().remove(QLatin1Char('&')))
            .arg(value));
}

void CheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace controls
