// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"

#include <QString>
#include <QtGlobal>

namespace convert {

// Everything of the main window that a Set Case run reads or calls. The run reads each value
// at the moment its step needs it, so an implementation must answer from the live controls,
// never from a copy. Any member may throw runtime::RuntimeError.
class SetCaseControls
{
public:
    virtual ~SetCaseControls() = default;

    // Check states: 0 unchecked, 1 checked, 2 grayed.
    virtual qint16 filesCheckState() = 0;
    virtual qint16 foldersCheckState() = 0;
    virtual qint16 autoCloseCheckState() = 0;
    // Option states: true when selected.
    virtual bool lowerCaseSelected() = 0;
    virtual bool upperCaseSelected() = 0;

    virtual QString folderListPath() = 0;
    // The folder the list has open as it read it: its path and the item found there. The run
    // acts on that item alone. Never throws.
    virtual runtime::ListedFolder listedFolder() = 0;
    virtual qint16 folderListCount() = 0;
    virtual QString folderListEntry(qint16 index) = 0;

    virtual void refreshFolderList() = 0;
    virtual void refreshFileList() = 0;
    // Closes the main window, which runs its closing sequence.
    virtual void closeMainWindow() = 0;

    virtual void showMessage(const QString &prompt, int buttons, const QString &title) = 0;
};

} // namespace convert
