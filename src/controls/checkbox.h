// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

namespace controls {

// A check box whose Value is a check state: 0 unchecked, 1 checked, 2 grayed. The grayed state
// is only ever set by code; a user's click or Space toggles between 0 and 1, and from grayed
// it checks, as both Qt's and Windows' own check boxes do.
class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit CheckBox(const QString &caption, QWidget *parent = nullptr);

    qint16 value() const;
    // Throws RuntimeError(InvalidPropertyValue) for anything but 0, 1 and 2, and then keeps
    // the state it had.
    void setValue(qint16 value);

protected:
    void nextCheckState() override;
};

} // namespace controls
