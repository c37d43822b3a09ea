// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recordedmessage.h"

QStringList titlesOf(const std::vector<RecordedMessage> &messages)
{
    QStringList titles;
    for (const RecordedMessage &message : messages)
        titles.append(message.title);
    return titles;
}
