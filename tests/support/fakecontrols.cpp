#include "fakecontrols.h"

#include "runtimeerror.h"

qint16 FakeControls::chkFilesValue()
{
    m_log.record(QStringLiteral("chkFiles"));
    return files;
}

qint16 FakeControls::chkFoldersValue()
{
    m_log.record(QStringLiteral("chkFolders"));
    return folders;
}

qint16 FakeControls::chkResultsValue()
{
    m_log.record(QStringLiteral("chkResults"));
    return results;
}

bool FakeControls::optLowerValue()
{
    m_log.record(QStringLiteral("optLower"));
    return lower;
}

bool FakeControls::optUpperValue()
{
    m_log.record(QStringLiteral("optUpper"));
    return upper;
}

QString FakeControls::dir1Path()
{
    m_log.record(QStringLiteral("Dir1.Path"));
    return path;
}

qint16 FakeControls::dir1ListCount()
{
    m_log.record(QStringLiteral("Dir1.ListCount"));
    return listCountOverride.value_or(qint16(entries.size()));
}

QString FakeControls::dir1List(qint16 index)
{
    m_log.record(QStringLiteral("Dir1.List"), {QString::number(index)});
    if (index < 0 || index >= entries.size())
        throw runtime::RuntimeError(runtime::errors::InvalidPropertyArrayIndex,
                                    QStringLiteral("No entry %1 in Dir1.").arg(index));
    return entries.at(index);
}

void FakeControls::refreshDir1()
{
    m_log.record(QStringLiteral("Dir1.Refresh"));
    ++dir1Refreshes;
}

void FakeControls::refreshFile1()
{
    m_log.record(QStringLiteral("File1.Refresh"));
    ++file1Refreshes;
}

void FakeControls::unloadMain()
{
    m_log.record(QStringLiteral("Unload frmMain"));
    unloaded = true;
}

void FakeControls::ShowMessage(const QString &prompt, int buttons, const QString &title)
{
    m_log.record(QStringLiteral("ShowMessage"), {prompt, QString::number(buttons), title});
    messages.push_back({prompt, buttons, title});
}
