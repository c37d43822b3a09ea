// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/planningfilesystem.h"

#include "runtime/casemap.h"
#include "runtime/folderentries.h"
#include "runtime/leftovername.h"
#include "runtime/nativeplatform.h"
#include "runtime/otherinstance.h"
#include "runtime/paths.h"
#include "runtime/renametarget.h"
#include "runtime/runtimeerror.h"
#include "runtime/systemerror.h"

namespace runtime {

namespace {

void addName(QHash<QString, int> &names, const QString &name)
{
    ++names[name];
}

void removeName(QHash<QString, int> &names, const QString &name)
{
    const auto found = names.find(name);
    if (found != names.end() && --found.value() <= 0)
        names.erase(found);
}

// The folder part of a path as the working directory's path spells a folder: no trailing
// separator but at the root.
QString folderText(QStringView folderPart)
{
    QString text = folderPart.toString();
    if (text.size() > 1 && text.endsWith(QLatin1Char('/')) &&
        !(text.size() == 3 && text[1] == QLatin1Char(':')))
        text.chop(1);
    return text;
}

QString ownName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

namespace {

// The platform's questions about a name that a killed run's two-step rename left behind, as
// NativeFileSystem asks them; how the item is moved is the plan's.
LeftoverSteps leftoverQuestions()
{
    LeftoverSteps steps;
    steps.parse = parseLeftoverName;
    steps.mayBeAnotherInstance = mayBeAnotherInstance;
    return steps;
}

} // namespace

PlanningFileSystem::PlanningFileSystem(FileSystem &files)
    : m_files(files), m_leftoverSteps(leftoverQuestions())
{
    m_leftoverSteps.restore = [this](const RenameTarget &target, const QString &restoredPath,
                                     const QString &action) {
        planRestore(target, restoredPath, action);
        m_restoredLeftover = true;
    };
    m_leftoverSteps.renameItem = [this](const QString &oldName, const QString &newName) {
        planRename(oldName, newName);
    };
}

// A plan is of one run: what the last one planned is not on disk. The folder is not opened:
// a plan holds nothing, and the run that follows checks the folder for itself.
void PlanningFileSystem::beginRun(const ListedFolder &folder)
{
    (void)folder;
    m_folders.clear();
    m_folderNames.clear();
    m_lastRename.reset();
}

void PlanningFileSystem::endRun() {}

void PlanningFileSystem::setWorkingDirectory(const QString &path)
{
    m_workingDirectory = folderAsWorkingDirectory(path);
}

QString PlanningFileSystem::workingDirectory()
{
    return m_workingDirectory ? *m_workingDirectory : m_files.workingDirectory();
}

// Until a working directory of its own is set, the enumeration is the process's, and files
// makes it; it only reads.
QString PlanningFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    m_ownEntries = m_workingDirectory.has_value();
    if (!m_ownEntries)
        return m_files.findFirstEntry(pattern, attributes);
    requireEveryPlainFile(pattern, attributes);
    return m_entries.start(listFolder(*m_workingDirectory, EntryKind::PlainFile));
}

QString PlanningFileSystem::findNextEntry()
{
    return m_ownEntries ? m_entries.next() : m_files.findNextEntry();
}

// A leftover of a killed run takes the run's own way (runtime::renameLeftover), each of its
// moves planned like any rename.
void PlanningFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    m_lastRename =
        Rename{oldName, newName, ownName(oldName), false, Rename::Leftover::None, QString()};
    if (mayBeTemporaryName(oldName)) {
        const QString temporaryName = ownName(oldName);
        m_restoredLeftover = false;
        bool handled = false;
        try {
            handled = renameLeftover(oldName, newName, m_leftoverSteps);
        } catch (const RuntimeError &) {
            m_lastRename->oldPath = oldName;
            m_lastRename->newPath = newName;
            if (m_restoredLeftover)
                m_lastRename->leftover = Rename::Leftover::Restored;
            throw;
        }
        if (handled) {
            m_lastRename->oldPath = oldName;
            m_lastRename->newPath = newName;
            m_lastRename->leftover =
                m_restoredLeftover ? Rename::Leftover::Restored : Rename::Leftover::OfAnotherRun;
            m_lastRename->changesName = m_restoredLeftover;
            if (!m_restoredLeftover)
                m_lastRename->nameAfter = temporaryName;
            return;
        }
    }
    planRename(oldName, newName);
}

void PlanningFileSystem::planRename(const QString &oldName, const QString &newName)
{
    Rename &rename = *m_lastRename;
    rename.oldPath = oldName;
    rename.newPath = newName;
    rename.changesName = false;
    rename.clashingName.clear();
    // Resolved as the run resolves it, with its errors for paths of two folders or no name.
    const std::optional<RenameTarget> wanted = renameToMake(oldName, newName);
    if (!wanted)
        return;
    rename.changesName = true;
    const QString oldOwn = wanted->oldName.toString();
    const QString newOwn = wanted->newName.toString();
    const QString shownNew = wanted->folder.toString() + newOwn;
    const QString folder = folderOf(wanted->folder);
    FolderPlan &plan = planOf(folder);
    if (std::optional<RuntimeError> fault =
            knownRenameFault(plan.limit, plan.blocker, oldName, shownNew, newOwn))
        throw *fault;
    if (plan.readable || plan.missing) {
        if (plan.missing || !plan.names.contains(oldOwn)) {
            throw RuntimeError(errors::FileNotFound,
                               cannotRenameText(oldName, shownNew) +
                                   QStringLiteral(": no item bears that name"));
        }
        if (const std::optional<QString> clash = clashWith(plan, folder, oldOwn, newOwn)) {
            rename.clashingName = *clash;
            throw RuntimeError(errors::FileAlreadyExists,
                               cannotRenameText(oldName, shownNew) +
                                   QStringLiteral(": %1 bears that name")
                                       .arg(quotedName(wanted->folder.toString() + *clash)));
        }
    }
    if (plan.blocker.noRight != 0)
        throw systemError(plan.blocker.noRight, ErrorSubject::Item,
                          cannotRenameText(oldName, shownNew));
    if (plan.readable)
        moveName(plan, oldOwn, newOwn);
    rename.nameAfter = newOwn;
}

// The restore never replaces: where another item bears the old name, the temporary name stays.
void PlanningFileSystem::planRestore(const RenameTarget &target, const QString &restoredPath,
                                     const QString &action)
{
    const QString temporaryName = target.oldName.toString();
    const QString restoredName = ownName(restoredPath);
    const QString folder = folderOf(target.folder);
    FolderPlan &plan = planOf(folder);
    if (!plan.readable)
        return;
    if (const std::optional<QString> clash = clashWith(plan, folder, temporaryName, restoredName)) {
        m_lastRename->clashingName = *clash;
        throw RuntimeError(errors::FileAlreadyExists,
                           action + QStringLiteral(": %1 bears that name")
                                        .arg(quotedName(target.folder.toString() + *clash)));
    }
    moveName(plan, temporaryName, restoredName);
    m_lastRename->nameAfter = restoredName;
}

void PlanningFileSystem::moveName(FolderPlan &plan, const QString &from, const QString &to)
{
    removeName(plan.names, from);
    addName(plan.names, to);
    if (!plan.caseFormsMade)
        return;
    removeName(plan.byLower, toLowerCase(from));
    removeName(plan.byUpper, toUpperCase(from));
    addName(plan.byLower, toLowerCase(to));
    addName(plan.byUpper, toUpperCase(to));
}

void PlanningFileSystem::makeCaseForms(FolderPlan &plan)
{
    if (plan.caseFormsMade)
        return;
    plan.caseFormsMade = true;
    plan.byLower.reserve(plan.names.size());
    plan.byUpper.reserve(plan.names.size());
    for (auto name = plan.names.constBegin(); name != plan.names.constEnd(); ++name) {
        addName(plan.byLower, toLowerCase(name.key()));
        addName(plan.byUpper, toUpperCase(name.key()));
    }
}

bool PlanningFileSystem::isOwnExecutable(const QString &bareName)
{
    if (!m_workingDirectory)
        return m_files.isOwnExecutable(bareName);
    return m_ownExecutable.isIn(
        bareName, [this] { return *m_workingDirectory; }, folderPathsIgnoreCase());
}

bool PlanningFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    if (!m_workingDirectory)
        return m_files.isWorkingDirectory(path, workingDirectory);
    return sameOwnName(path, workingDirectory) && isSameFolderItem(path, *m_workingDirectory);
}

// Bare names are in the working directory; the folder list's paths name their folder as the
// list spells it, which may be through a link. Both come to the folder's own path, so that
// what the file pass planned holds for the folder pass in the same folder.
QString PlanningFileSystem::folderOf(QStringView folderPart)
{
    if (folderPart.isEmpty())
        return workingDirectory();
    const QString text = folderText(folderPart);
    const auto known = m_folderNames.constFind(text);
    if (known != m_folderNames.constEnd())
        return *known;
    QString folder = text;
    try {
        folder = folderAsWorkingDirectory(text);
    } catch (const RuntimeError &) {
        // A folder that cannot be entered is planned under the name it was given; its
        // renames would meet what stands in their way.
    }
    m_folderNames.insert(text, folder);
    return folder;
}

PlanningFileSystem::FolderPlan &PlanningFileSystem::planOf(const QString &folder)
{
    const auto known = m_folders.find(folder);
    if (known != m_folders.end())
        return *known;
    FolderPlan plan;
    plan.limit = nameLimitOf(folder);
    plan.blocker = renameBlockerOf(folder);
    try {
        const std::vector<QString> names = everyNameIn(folder);
        plan.names.reserve(qsizetype(names.size()));
        for (const QString &name : names)
            addName(plan.names, name);
    } catch (const RuntimeError &error) {
        // A folder that is not there holds no item to rename. One whose names cannot be read
        // can still be renamed in: nothing is known to stand in the way.
        plan.readable = false;
        plan.missing = error.number() == errors::PathNotFound;
    }
    return *m_folders.insert(folder, plan);
}

// The item itself never stands in its own way: where case is ignored its own name answers to
// the new one, and it is counted out.
std::optional<QString> PlanningFileSystem::clashWith(FolderPlan &plan, const QString &folder,
                                                     const QString &oldName, const QString &newName)
{
    if (plan.names.contains(newName))
        return newName;
    if (plan.caseRule == CaseRule::Unknown)
        plan.caseRule = caseRuleOf(folder, oldName);
    if (plan.caseRule == CaseRule::Sensitive)
        return std::nullopt;
    makeCaseForms(plan);
    const QString lower = toLowerCase(newName);
    const QString upper = toUpperCase(newName);
    const int others = plan.byLower.value(lower) - (toLowerCase(oldName) == lower ? 1 : 0);
    const int othersUpper = plan.byUpper.value(upper) - (toUpperCase(oldName) == upper ? 1 : 0);
    if (others <= 0 && othersUpper <= 0)
        return std::nullopt;
    for (auto name = plan.names.constBegin(); name != plan.names.constEnd(); ++name) {
        if (name.key() != oldName && equalIgnoringCase(name.key(), newName))
            return name.key();
    }
    return std::nullopt;
}

} // namespace runtime
