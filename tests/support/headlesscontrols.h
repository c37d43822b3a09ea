#pragma once

#include "folderlist.h"
#include "setcasecontrols.h"

#include <QString>

#include <vector>

// The main window as a Set Case run sees it, without a window: option values a caller sets,
// the real folder list of the open folder, and a record of what the run asked for. The file
// list is only counted, since the run never reads it.
class HeadlessControls : public convert::SetCaseControls
{
public:
    struct Message
    {
        QString prompt;
        int buttons;
        QString title;
    };

    // Dir1 opens on the folder; throws runtime::RuntimeError when it cannot be read.
    explicit HeadlessControls(const QString &openFolder);

    qint16 files = 0;
    qint16 folders = 0;
    qint16 results = 0;
    bool lower = false;
    bool upper = false;

    runtime::FolderList dir1;
    // Calls, counted whether or not they succeed.
    int dir1Refreshes = 0;
    int file1Refreshes = 0;
    bool unloaded = false;
    std::vector<Message> messages;

    QStringList titles() const;

    qint16 chkFilesValue() override { return files; }
    qint16 chkFoldersValue() override { return folders; }
    qint16 chkResultsValue() override { return results; }
    bool optLowerValue() override { return lower; }
    bool optUpperValue() override { return upper; }
    QString dir1Path() override { return dir1.Path(); }
    qint16 dir1ListCount() override { return dir1.ListCount(); }
    QString dir1List(qint16 index) override { return dir1.List(index); }
    void refreshDir1() override;
    void refreshFile1() override { ++file1Refreshes; }
    void unloadMain() override { unloaded = true; }
    void ShowMessage(const QString &prompt, int buttons, const QString &title) override;
};
