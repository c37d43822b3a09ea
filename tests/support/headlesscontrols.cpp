#include "headlesscontrols.h"

HeadlessControls::HeadlessControls(const QString &openFolder) : dir1(openFolder) {}

QStringList HeadlessControls::titles() const
{
    QStringList found;
    for (const Message &message : messages)
        found.append(message.title);
    return found;
}

void HeadlessControls::refreshDir1()
{
    ++dir1Refreshes;
    dir1.Refresh();
}

void HeadlessControls::ShowMessage(const QString &prompt, int buttons, const QString &title)
{
    messages.push_back({prompt, buttons, title});
}
