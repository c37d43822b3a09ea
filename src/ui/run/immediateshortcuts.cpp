// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/immediateshortcuts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QShortcutEvent>

namespace ui {

ImmediateShortcuts::ImmediateShortcuts(QWidget *window) : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ImmediateShortcuts::~ImmediateShortcuts()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ImmediateShortcuts::eventFilter(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (!button || !m_window || button->window() != m_window)
        return false;
    const auto &shortcut = static_cast<const QShortcutEvent &>(*event);
    // The map sends a shortcut event to every control that has the key; a button answers only
    // to its own.
    if (shortcut.isAmbiguous() || shortcut.key() != button->shortcut())
        return false;
    button->click();
    return true;
}

} // namespace ui
