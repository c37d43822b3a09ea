// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/previewcontrols.h"

#include "controls/folderlistview.h"
#include "ui/optionwidgets.h"

namespace ui {

// Only references are kept, so the options and the folder list must both outlive this object.
// Nothing is cached: a box ticked between two calls shows in the second.
PreviewControls::PreviewControls(const OptionWidgets &options,
                                 const controls::FolderListView &folderList)
    : m_options(options), m_folderList(folderList)
{
}

qint16 PreviewControls::filesCheckState()
{
    return m_options.checkValue(options::CheckOption::Files);
}

qint16 PreviewControls::foldersCheckState()
{
    return m_options.checkValue(options::CheckOption::Folders);
}

qint16 PreviewControls::autoCloseCheckState()
{
    return m_options.checkValue(options::CheckOption::AutoClose);
}

bool PreviewControls::lowerCaseSelected()
{
    return m_options.choiceValue(options::ChoiceOption::Lower);
}

bool PreviewControls::upperCaseSelected()
{
    return m_options.choiceValue(options::ChoiceOption::Upper);
}

QString PreviewControls::folderListPath()
{
    return m_folderList.path();
}

runtime::ListedFolder PreviewControls::listedFolder()
{
    return m_folderList.listedFolder();
}

// Counts the subfolders alone, though the list also shows the open folder and the folders above
// it.
qint16 PreviewControls::folderListCount()
{
    return m_folderList.subfolderCount();
}

// The index goes to entry() unchanged, so it follows the folder list's own numbering, as
// highlightedIndex() does.
QString PreviewControls::folderListEntry(qint16 index)
{
    return m_folderList.entry(index);
}

} // namespace ui
