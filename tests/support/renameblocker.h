// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class ItemHold;

// Makes the rename of one item to another letter case fail for as long as the blocker lives,
// the way the platform allows. Where folders tell case apart, an item of the new name beside
// it is a clash (error 58, which a run ignores). Where they ignore case there can be no such
// item, so the item is held open without delete sharing, which Windows does not rename (error
// 75, which a run cannot resolve).
class RenameBlocker
{
public:
    // path is the item (a file or a folder); newName the bare name its rename is to take.
    RenameBlocker(const QString &path, const QString &newName);
    ~RenameBlocker();
    RenameBlocker(const RenameBlocker &) = delete;
    RenameBlocker &operator=(const RenameBlocker &) = delete;

    bool isValid() const { return m_valid; }
    // The error number of the failed rename and the prompt a run shows for it.
    qint32 error() const;
    QString prompt() const;

private:
    std::unique_ptr<ItemHold> m_hold;
    bool m_valid = false;
};
