// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One message box as a fake of the message service or of the run's controls recorded it.
struct RecordedMessage
{
    QString prompt;
    int buttons;
    QString title;
};

// The titles of the messages, in order.
QStringList titlesOf(const std::vector<RecordedMessage> &messages);
