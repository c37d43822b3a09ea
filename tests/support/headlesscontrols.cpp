#include "support/headlesscontrols.h"

HeadlessControls::HeadlessControls(const QString &openFolder) : folderList(openFolder) {}

QStringList HeadlessControls::titles() const
{
    QStringList found;
    for (const Message &message : messages)
        found.append(message.title);
    return found;
}

void HeadlessControls::refreshFolderList()
{
    ++folderListRefreshes;
    folderList.refresh();
}

void HeadlessControls::showMessage(const QString &prompt, int buttons, const QString &title)
{
    messages.push_back({prompt, buttons, title});
}
