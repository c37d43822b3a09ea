// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headlesscontrols.h"

// Opens the real folder list on the given folder and passes refreshes on to it; messages are only
// stored, so nothing waits for an answer.
HeadlessControls::HeadlessControls(const QString &openFolder) : folderList(openFolder) {}

void HeadlessControls::refreshFolderList()
{
    ++folderListRefreshes;
    folderList.refresh();
}

void HeadlessControls::showMessage(const QString &prompt, int buttons, const QString &title)
{
    messages.push_back({prompt, buttons, title});
}
