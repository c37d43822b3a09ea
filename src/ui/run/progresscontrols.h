// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/run/forwardingsetcasecontrols.h"

namespace ui {

class RunProgress;

// The window as one Set Case run sees it, passed through unchanged, with the subfolder count
// and each folder list entry the run reads counted as folders to do and reached: the folders'
// side of what ProgressFileSystem does for the files.
class ProgressControls : public ForwardingSetCaseControls
{
public:
    ProgressControls(convert::SetCaseControls &controls, RunProgress &progress);

    qint16 folderListCount() override;
    QString folderListEntry(qint16 index) override;

private:
    RunProgress &m_progress;
};

} // namespace ui
