// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRadioButton>

namespace controls {

// An option button. The option buttons that share a parent widget form one exclusive group in
// which every button may be clear: selecting one (by code or by a click) clears the others,
// clearing one clears only that one. Qt's own exclusivity (auto-exclusive buttons, an
// exclusive QButtonGroup) refuses to clear the selected button, so the group is kept here.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit OptionButton(const QString &caption, QWidget *parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool value);

protected:
    void nextCheckState() override;
};

} // namespace controls
