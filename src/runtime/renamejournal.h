// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"
#include "runtime/journalformat.h"
#include "runtime/twosteprecord.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace runtime {

class JournalAppender;

// A folder that a run renamed in: its path as the renames spelled it, and its identity.
struct JournalFolder
{
    QString path;
    ItemIdentity identity;

    friend bool operator==(const JournalFolder &, const JournalFolder &) = default;
};

// One completed rename of the last run, as an undo needs it.
struct JournalRename
{
    QString oldName;
    QString newName;
    ItemIdentity item;
    // An undo has put it back already (an undo killed part-way leaves the rest).
    bool undone = false;
    // Where in JournalRun::folders the rename was made.
    std::size_t folder = 0;
};

// The last run as its journal holds it: the folder it began in, the folders it went on to (a
// run from a terminal goes over several, or through a tree) and each rename it completed, in
// order.
struct JournalRun
{
    QString folderPath;
    ItemIdentity folder;
    std::vector<JournalRename> renames;
    // Every folder of the run, the one it began in (folderPath) first.
    std::vector<JournalFolder> folders;
};

// The journal of the last run, in one file of the state folder ("rename-journal"): the run's
// folder, then each rename as soon as it completed, and each two-step rename under way, with
// the whole old name that its temporary name may have had to cut.
//
// Each record is one append of its whole line to the open file (JournalAppender), no sync: once
// the call returns, the record is in the system's hands and survives the process being killed (not
// a power cut, which only costs what an undo could have put back). A run killed at any point leaves
// every record whose call returned, and at most one torn line after them, which the reader leaves
// out.
//
// A two-step rename begun and never ended (a killed run) must outlive the journal of its run,
// since the run that finds its leftover has started a journal of its own by then. So a new
// journal starts with the open two-step records of the old one carried over, and the last-run
// journal stays the one file the user has to know of. Records are keyed by the folder's path and
// the temporary name; a later end() of the same pair closes a carried record.
//
// Two copies of the program at once share the one journal: the later start replaces it, so the
// records the earlier copy still appends go to a file no longer there. Each save is its own
// and nothing on disk is cut; only the earlier run can no longer be undone.
//
// Every failure to read or write throws RuntimeError (75) naming the journal and the reason.
class RenameJournal : public TwoStepRecord
{
public:
    // The journal in the user's state folder (stateFolder()).
    RenameJournal();
    // The journal in `folder`, made when first written; gives tests a journal of their own.
    explicit RenameJournal(QString folder);
    ~RenameJournal() override;
    RenameJournal(const RenameJournal &) = delete;
    RenameJournal &operator=(const RenameJournal &) = delete;

    QString filePath() const;

    // Every run this object starts belongs to one run of the program, as the terminal's over
    // several folders (or through a tree) does: the first starts the journal, each later one
    // goes on in it in another folder, and the journal stays open from one to the next until
    // this object is gone. Once such a run was abandoned, it stays so.
    void treatRunsAsOne() { m_runsAreOne = true; }

    // Replaces the last run's journal by a new one for a run in this folder (path as the
    // renames spell it, and its identity), carrying over the open two-step records. A damaged
    // old journal cannot be carried: it is kept beside as "rename-journal.damaged", with a
    // warning, and the new one starts without it. Runs treated as one go on in the started
    // journal instead.
    void startRun(const QString &folderPath, const ItemIdentity &folder);
    // A rename of the started run, completed: bare names in the run's folder.
    void recordRename(QStringView oldName, QStringView newName, const ItemIdentity &item);
    // The run has ended: the journal is closed until the next record or run, and re-read then,
    // since another copy of the program may have started a journal of its own meanwhile.
    // Windows cannot replace a file that is open, so a run that leaves the journal open keeps
    // every other copy from starting one.
    void finishRun();
    // Drops the last run (after its undo): its renames are gone, open two-step records stay.
    void forgetLastRun();
    // An undo of the last run has put this rename of it back, in that folder of the run; no
    // run need have been started.
    void recordUndone(const JournalFolder &folder, const JournalRename &rename);
    // The run's journal could not be written (reason): the journal no longer holds the whole
    // run, so no undo may act on it. The last run's journal is removed where that still can be
    // done, the open two-step records kept; for as long as this object lives, lastRun() says
    // that the last run cannot be undone, and why. The next run that starts a journal ends it.
    // Never throws.
    void abandonRun(const QString &reason);

    // The last run's journal as it stands on disk, or nothing when no run has been recorded
    // (or its journal forgotten). Throws RuntimeError, and so gives nothing to act on, when
    // the journal is damaged or its run was abandoned.
    std::optional<JournalRun> lastRun() const;

    // The two-step renames under way in that folder (full path as the records spell it): each
    // temporary name with the whole old name it stands for.
    std::vector<std::pair<QString, QString>> openTwoStepsIn(const QString &folderPath);

    void begin(const QString &folderPath, const QString &temporaryName, const QString &oldName,
               const QString &newName) override;
    void end(const QString &folderPath, const QString &temporaryName) override;
    std::optional<QString> recordedOldName(const QString &folderPath,
                                           const QString &temporaryName) override;

private:
    using TwoStepKey = std::pair<QString, QString>;

    void goOnInFolder(const QString &folderPath, const ItemIdentity &folder);
    void loadOpenTwoSteps();
    std::optional<QByteArray> readBytes() const;
    void setDamagedJournalAside(const QString &fault);
    void replaceJournal(const std::vector<journal::Record> &records);
    void openForAppend();
    void append(const journal::Record &record);
    std::vector<journal::Record> openTwoStepRecords() const;

    QString m_folder;
    // Open for appends once something was written; records go after m_wholeLength bytes,
    // which is -1 while there is no journal on disk.
    std::unique_ptr<JournalAppender> m_appender;
    qsizetype m_wholeLength = -1;
    bool m_loaded = false;
    bool m_runStarted = false;
    QString m_abandoned; // why the last run's journal could not be written, or empty
    bool m_runsAreOne = false;
    int m_runsStarted = 0;
    // The journal as this object left it at the end of a run: its size and time of change.
    struct LeftFile
    {
        qint64 size = 0;
        QDateTime modified;
    };
    std::optional<LeftFile> m_left;
    // The two-step renames under way, from the journal and since: key to the whole old name
    // and the new one.
    std::map<TwoStepKey, std::pair<QString, QString>> m_openTwoSteps;
    QByteArray m_line;     // the room of the line being appended, kept from one to the next
    QByteArray m_oldBytes; // the names of the rename being recorded, kept likewise
    QByteArray m_newBytes;
    // The folder that this object's undone records were last said to be in.
    std::optional<JournalFolder> m_undoneIn;
};

} // namespace runtime
