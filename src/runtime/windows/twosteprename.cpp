// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/windows/twosteprename.h"

#include "runtime/windows/errormap.h"

#include <utility>
#include <windows.h>

namespace runtime::windows {

// Gives the shared two-step sequence its Windows side. run() wraps the folder and the functions
// handed to the constructor in a Steps object and passes it to m_sequence, which works through
// that object's overrides. Steps takes bare names and puts the folder in front of them before it
// calls m_step or m_sameItem. It holds only references, so the rename object and the folder string
// must outlive it; as a local of run() it meets that.
class TwoStepRename::Steps : public TwoStepSteps
{
public:
    Steps(const TwoStepRename &rename, const QString &folder) : m_rename(rename), m_folder(folder)
    {
    }

    int move(const QString &from, const QString &to) override
    {
        // The error number passes through int on its way out, and answerOf casts it back before it
        // compares.
        return int(m_rename.m_step(m_folder + from, m_folder + to));
    }

    StepAnswer answerOf(int error) const override
    {
        if (error == 0)
            return StepAnswer::Done;
        if (isTaken(static_cast<unsigned long>(error)))
            return StepAnswer::Taken;
        if (error == ERROR_FILENAME_EXCED_RANGE)
            return StepAnswer::TooLong;
        return StepAnswer::Failed;
    }

    qsizetype lengthOf(QStringView name) const override { return name.size(); }

    // Another entry that answers to the new name and is another item: Windows finds one of
    // the two spellings by the new name, and which one is the file system's choice, so every
    // spelling is looked at by its own name.
    bool isTakenByAnother(const QString &oldName, const QString &newName) override
    {
        const QString oldPath = m_folder + oldName;
        for (const QString &spelling : m_rename.m_spellings(m_folder, newName)) {
            // The old spelling is skipped without a lookup, since it is the item being renamed.
            // For "Readme" to "README" in a folder holding both, "Readme" is skipped and "README"
            // counts as taken only if it is a different item.
            if (spelling != oldName && !m_rename.m_sameItem(m_folder + spelling, oldPath))
                return true;
        }
        return false;
    }

private:
    const TwoStepRename &m_rename;
    const QString &m_folder;
};

TwoStepRename::TwoStepRename(Step step, SameItem sameItem, Spellings spellings, qint64 processId,
                             TwoStepRecord *record, runtime::TwoStepRename::Wait wait)
    : m_step(std::move(step)), m_sameItem(std::move(sameItem)), m_spellings(std::move(spellings)),
      m_sequence(processId, record, std::move(wait))
{
}

QStringList TwoStepRename::spellingsOnDisk(const QString &folder, const QString &name)
{
    QStringList spellings;
    WIN32_FIND_DATAW data;
    const HANDLE handle = ::FindFirstFileExW(nativePath(folder + name).c_str(), FindExInfoBasic,
                                             &data, FindExSearchNameMatch, nullptr, 0);
    // A search that fails for any reason gives an empty list, just as one without a match does.
    if (handle == INVALID_HANDLE_VALUE)
        return spellings;
    // FindFirstFileExW has already filled data with the first match, so it is appended before the
    // next is asked for.
    do
        spellings.append(QString::fromWCharArray(data.cFileName));
    while (::FindNextFileW(handle, &data));
    ::FindClose(handle);
    return spellings;
}

void TwoStepRename::run(const QString &folder, const QString &oldName, const QString &newName,
                        const QString &oldText, const QString &newText)
{
    Steps steps(*this, folder);
    TemporaryNameRoom room;
    room.firstLimit = NameLimit;
    room.reportedLimit = NameLimit;
    m_sequence.run(steps, oldName, newName, oldText, newText, room);
}

} // namespace runtime::windows
