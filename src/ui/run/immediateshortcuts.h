// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// For as long as it exists, the shortcut of a button in one window (the access key of "E&xit")
// clicks the button at once. Qt's own answer to a shortcut only starts an animated click that
// ends some 100 ms later, so input replayed after it would act first: a Space after Alt+X would
// start a second run before the window closed. A shortcut that several controls share keeps
// Qt's answer (it moves the focus and clicks nothing).
class ImmediateShortcuts : public QObject
{
    Q_OBJECT

public:
    explicit ImmediateShortcuts(QWidget *window);
    ~ImmediateShortcuts() override;
    ImmediateShortcuts(const ImmediateShortcuts &) = delete;
    ImmediateShortcuts &operator=(const ImmediateShortcuts &) = delete;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace ui
