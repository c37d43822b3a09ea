// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/renamejournal.h"

#include "runtime/journalappender.h"
#include "runtime/journalnames.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/statefolder.h"
#include "runtime/wholefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>

namespace runtime {

namespace {

QString fileNameIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("rename-journal"));
}

} // namespace

RenameJournal::RenameJournal() : RenameJournal(stateFolder()) {}

RenameJournal::RenameJournal(QString folder) : m_folder(std::move(folder)) {}

RenameJournal::~RenameJournal() = default;

QString RenameJournal::filePath() const
{
    return fileNameIn(m_folder);
}

void RenameJournal::startRun(const QString &folderPath, const ItemIdentity &folder)
{
    if (m_runsAreOne && m_runsStarted++ > 0) {
        goOnInFolder(folderPath, folder);
        return;
    }
    m_undoneIn.reset();
    loadOpenTwoSteps();
    std::vector<journal::Record> records{journal::RunRecord{journalBytes(folderPath), folder}};
    const std::vector<journal::Record> carried = openTwoStepRecords();
    records.insert(records.end(), carried.begin(), carried.end());
    replaceJournal(records);
    m_runStarted = true;
    m_abandoned.clear();
}

// An undo of the whole run needs every folder's renames: once one folder's could not be
// recorded, no later folder's may make it look whole.
void RenameJournal::goOnInFolder(const QString &folderPath, const ItemIdentity &folder)
{
    if (!m_abandoned.isEmpty()) {
        throw RuntimeError(errors::PathFileAccessError,
                           QStringLiteral("The journal of the run's earlier folders could not be "
                                          "written."));
    }
    append(journal::FolderRecord{journalBytes(folderPath), folder});
    m_runStarted = true;
}

void RenameJournal::recordRename(QStringView oldName, QStringView newName, const ItemIdentity &item)
{
    if (!m_runStarted) {
        throw RuntimeError(errors::InvalidProcedureCall,
                           QStringLiteral("A rename was recorded before its run was started."));
    }
    setJournalBytes(m_oldBytes, oldName);
    setJournalBytes(m_newBytes, newName);
    // The record shares the buffers only until the line is written, so they are reused.
    append(journal::RenameRecord{m_oldBytes, m_newBytes, item});
}

void RenameJournal::finishRun()
{
    m_undoneIn.reset();
    // Runs treated as one go on in the next folder.
    if (m_runsAreOne && m_runStarted)
        return;
    // What this object knows of the journal stays good for as long as the file is the one it
    // left: another copy's journal replaces it whole, and so comes with its own size and time.
    m_left.reset();
    const bool wasOpen = m_appender != nullptr;
    m_appender.reset();
    if (wasOpen && m_loaded && m_wholeLength >= 0) {
        const QFileInfo written(filePath());
        if (written.size() == m_wholeLength)
            m_left = LeftFile{written.size(), written.lastModified()};
    }
    m_loaded = false;
    m_runStarted = false;
}

void RenameJournal::forgetLastRun()
{
    m_undoneIn.reset();
    loadOpenTwoSteps();
    m_runStarted = false;
    if (!m_openTwoSteps.empty()) {
        replaceJournal(openTwoStepRecords());
        return;
    }
    m_appender.reset();
    QFile file(filePath());
    if (file.exists() && !file.remove())
        throw journalError(QStringLiteral("remove"), filePath(), file.errorString());
    // The next record starts a journal anew.
    m_wholeLength = -1;
}

void RenameJournal::recordUndone(const JournalFolder &folder, const JournalRename &rename)
{
    if (m_undoneIn != folder) {
        append(journal::FolderRecord{journalBytes(folder.path), folder.identity});
        m_undoneIn = folder;
    }
    append(journal::UndoneRecord{journalBytes(rename.oldName), journalBytes(rename.newName),
                                 rename.item});
}

void RenameJournal::abandonRun(const QString &reason)
{
    m_runStarted = false;
    // Said once, with the first reason: a run over many folders fails each one's start.
    if (!m_abandoned.isEmpty())
        return;
    m_abandoned = reason;
    qWarning().noquote() << QStringLiteral("%1 The last run cannot be undone.").arg(reason);
    try {
        forgetLastRun();
    } catch (const RuntimeError &failure) {
        // The journal stays as it is; this object still refuses to undo from it.
        qWarning().noquote() << failure.description();
    }
}

std::optional<JournalRun> RenameJournal::lastRun() const
{
    if (!m_abandoned.isEmpty()) {
        throw RuntimeError(errors::PathFileAccessError,
                           QStringLiteral("The last run cannot be undone: its journal %1 could "
                                          "not be written whole. %2")
                               .arg(quotedName(filePath()), m_abandoned));
    }
    const std::optional<QByteArray> bytes = readBytes();
    if (!bytes)
        return std::nullopt;
    const journal::Contents contents = journal::parseJournal(*bytes, filePath());
    std::optional<JournalRun> run;
    // The folder of the renames that follow, in run->folders; each folder's place there, as a
    // tree's run and its undo name thousands.
    std::size_t current = 0;
    QHash<QString, std::size_t> folderIndex;
    const auto folderKey = [](const JournalFolder &folder) {
        return QStringLiteral("%1 %2 ").arg(folder.identity.volume).arg(folder.identity.index) +
               folder.path;
    };
    // The renames not yet put back, by their folder and names: an undo puts back the latest
    // first. Made only once an undo has put back something, which the journal of a plain run
    // never holds. No name holds a '/'.
    QHash<QString, std::vector<std::size_t>> pending;
    bool pendingMade = false;
    const auto keyOf = [](std::size_t folder, const QString &oldName, const QString &newName) {
        return QString::number(folder) + QLatin1Char('/') + oldName + QLatin1Char('/') + newName;
    };
    // The format puts every other record of a run after its run record.
    for (const journal::Record &record : contents.records) {
        if (const auto *header = std::get_if<journal::RunRecord>(&record)) {
            const JournalFolder first{journalText(header->folderPath), header->folder};
            run = JournalRun{first.path, first.identity, {}, {first}};
            current = 0;
            folderIndex = {{folderKey(first), 0}};
        } else if (const auto *folder = std::get_if<journal::FolderRecord>(&record)) {
            const JournalFolder named{journalText(folder->folderPath), folder->folder};
            const QString key = folderKey(named);
            const auto known = folderIndex.constFind(key);
            if (known != folderIndex.cend()) {
                current = *known;
            } else {
                current = run->folders.size();
                folderIndex.insert(key, current);
                run->folders.push_back(named);
            }
        } else if (const auto *rename = std::get_if<journal::RenameRecord>(&record)) {
            run->renames.push_back({journalText(rename->oldName), journalText(rename->newName),
                                    rename->item, false, current});
            if (pendingMade) {
                const JournalRename &added = run->renames.back();
                pending[keyOf(current, added.oldName, added.newName)].push_back(
                    run->renames.size() - 1);
            }
        } else if (const auto *undone = std::get_if<journal::UndoneRecord>(&record)) {
            if (!pendingMade) {
                for (std::size_t i = 0; i < run->renames.size(); ++i) {
                    const JournalRename &made = run->renames[i];
                    pending[keyOf(made.folder, made.oldName, made.newName)].push_back(i);
                }
                pendingMade = true;
            }
            std::vector<std::size_t> &open =
                pending[keyOf(current, journalText(undone->oldName), journalText(undone->newName))];
            for (auto at = open.rbegin(); at != open.rend(); ++at) {
                if (run->renames[*at].item == undone->item) {
                    run->renames[*at].undone = true;
                    open.erase(std::next(at).base());
                    break;
                }
            }
        }
    }
    return run;
}

std::vector<std::pair<QString, QString>> RenameJournal::openTwoStepsIn(const QString &folderPath)
{
    loadOpenTwoSteps();
    std::vector<std::pair<QString, QString>> open;
    for (const auto &[key, names] : m_openTwoSteps) {
        if (key.first == folderPath)
            open.emplace_back(key.second, names.first);
    }
    return open;
}

void RenameJournal::begin(const QString &folderPath, const QString &temporaryName,
                          const QString &oldName, const QString &newName)
{
    loadOpenTwoSteps();
    append(journal::BegunRecord{journalBytes(folderPath), journalBytes(temporaryName),
                                journalBytes(oldName), journalBytes(newName)});
    m_openTwoSteps[{folderPath, temporaryName}] = {oldName, newName};
}

void RenameJournal::end(const QString &folderPath, const QString &temporaryName)
{
    loadOpenTwoSteps();
    const auto open = m_openTwoSteps.find({folderPath, temporaryName});
    if (open == m_openTwoSteps.end())
        return;
    append(journal::EndedRecord{journalBytes(folderPath), journalBytes(temporaryName)});
    m_openTwoSteps.erase(open);
}

std::optional<QString> RenameJournal::recordedOldName(const QString &folderPath,
                                                      const QString &temporaryName)
{
    loadOpenTwoSteps();
    const auto open = m_openTwoSteps.find({folderPath, temporaryName});
    if (open == m_openTwoSteps.end())
        return std::nullopt;
    return open->second.first;
}

// Once per object: what is on disk then, plus what this object appends, is the whole journal.
void RenameJournal::loadOpenTwoSteps()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // A journal of a hundred thousand renames takes longer to read again than to write: the
    // one this object left, unchanged, is known already.
    if (const std::optional<LeftFile> left = std::exchange(m_left, std::nullopt)) {
        const QFileInfo now(filePath());
        if (now.exists() && now.size() == left->size && now.lastModified() == left->modified)
            return;
    }
    m_openTwoSteps.clear();
    m_wholeLength = -1;
    const std::optional<QByteArray> bytes = readBytes();
    if (!bytes)
        return;
    const journal::Contents contents =
        journal::scanJournal(*bytes, filePath(), journal::Lines::TwoStepsOnly);
    if (!contents.fault.isEmpty()) {
        setDamagedJournalAside(contents.fault);
        return;
    }
    m_wholeLength = contents.wholeLength;
    for (const journal::Record &record : contents.records) {
        if (const auto *begun = std::get_if<journal::BegunRecord>(&record)) {
            m_openTwoSteps[{journalText(begun->folderPath), journalText(begun->temporaryName)}] = {
                journalText(begun->oldName), journalText(begun->newName)};
        } else if (const auto *ended = std::get_if<journal::EndedRecord>(&record)) {
            m_openTwoSteps.erase(
                {journalText(ended->folderPath), journalText(ended->temporaryName)});
        }
    }
}

std::optional<QByteArray> RenameJournal::readBytes() const
{
    QFile file(filePath());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw journalError(QStringLiteral("read"), filePath(), file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw journalError(QStringLiteral("read"), filePath(), file.errorString());
    return bytes;
}

// A new run must not be stopped by an old journal that nothing can act on any more; the file
// is kept for whoever wants to look into it.
void RenameJournal::setDamagedJournalAside(const QString &fault)
{
    const QString aside = filePath() + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (!QFile::rename(filePath(), aside))
        throw journalError(QStringLiteral("set aside"), filePath(), fault);
    qWarning().noquote() << QStringLiteral("%1 It is kept as %2; a new journal starts.")
                                .arg(fault, quotedName(aside));
}

std::vector<journal::Record> RenameJournal::openTwoStepRecords() const
{
    std::vector<journal::Record> records;
    for (const auto &[key, names] : m_openTwoSteps) {
        records.emplace_back(journal::BegunRecord{journalBytes(key.first), journalBytes(key.second),
                                                  journalBytes(names.first),
                                                  journalBytes(names.second)});
    }
    return records;
}

// Whole, so that a kill while it is written leaves the old journal and never half of the new.
void RenameJournal::replaceJournal(const std::vector<journal::Record> &records)
{
    m_appender.reset();
    if (!QDir().mkpath(m_folder))
        throw journalError(
            QStringLiteral("make"), filePath(),
            QStringLiteral("the folder %1 cannot be made").arg(quotedName(m_folder)));
    QByteArray bytes = journal::versionLine();
    for (const journal::Record &record : records)
        bytes.append(journal::encodeRecord(record));
    // A two-step rename under way, carried over, holds a name that may exist nowhere else, and
    // the old journal may have it on the disk already: the new one must not put it at risk by
    // taking its place unwritten. Without one, a journal is worth no wait for the disk at each
    // run's start; the records that follow are left to the system's writing back as well.
    const bool carriesTwoSteps =
        std::any_of(records.begin(), records.end(), [](const journal::Record &record) {
            return std::holds_alternative<journal::BegunRecord>(record);
        });
    // The names of the user's files are the user's business.
    if (const QString reason =
            replaceWholeFile(filePath(), bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                             carriesTwoSteps ? Durability::OnDisk : Durability::AsWritten);
        !reason.isEmpty())
        throw journalError(QStringLiteral("write"), filePath(), reason);
    m_wholeLength = bytes.size();
    openForAppend();
}

void RenameJournal::openForAppend()
{
    m_appender = openJournalAppender(filePath(), m_wholeLength);
}

void RenameJournal::append(const journal::Record &record)
{
    loadOpenTwoSteps();
    if (!m_appender) {
        if (m_wholeLength < 0)
            replaceJournal({});
        else
            openForAppend();
    }
    journal::encodeRecord(record, m_line);
    try {
        m_appender->append(m_line);
    } catch (const RuntimeError &) {
        // The next append opens the journal again, which cuts whatever of the line went out.
        m_appender.reset();
        throw;
    }
    m_wholeLength += m_line.size();
}

} // namespace runtime
