#pragma once

#include "fakecalllog.h"
#include "setcasecontrols.h"

#include <QStringList>

#include <optional>
#include <vector>

// The main window as a Set Case run sees it, with plain fields a test sets before the run and
// counters it reads after. Every member call is recorded in the log before it acts.
class FakeControls : public convert::SetCaseControls
{
public:
    struct Message
    {
        QString prompt;
        int buttons;
        QString title;
    };

    explicit FakeControls(FakeCallLog &log) : m_log(log) {}

    qint16 files = 0;
    qint16 folders = 0;
    qint16 results = 0;
    bool lower = false;
    bool upper = false;
    QString path;
    // Dir1's entries 0 .. ListCount - 1; they stay as they are until the test changes them.
    QStringList entries;
    // When set, ListCount gives this instead of the number of entries.
    std::optional<qint16> listCountOverride;

    int dir1Refreshes = 0;
    int file1Refreshes = 0;
    bool unloaded = false;
    std::vector<Message> messages;

    qint16 chkFilesValue() override;
    qint16 chkFoldersValue() override;
    qint16 chkResultsValue() override;
    bool optLowerValue() override;
    bool optUpperValue() override;
    QString dir1Path() override;
    qint16 dir1ListCount() override;
    QString dir1List(qint16 index) override;
    void refreshDir1() override;
    void refreshFile1() override;
    void unloadMain() override;
    void ShowMessage(const QString &prompt, int buttons, const QString &title) override;

private:
    FakeCallLog &m_log;
};
