// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminalrun.h"

#include "convert/setcaseplan.h"
#include "convert/setcaserun.h"
#include "runtime/folderentries.h"
#include "runtime/foldertree.h"
#include "runtime/nameorder.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/subfolderwalk.h"
#include "runtime/workingdirectory.h"
#include "terminal/outcomerecorder.h"
#include "terminal/progressline.h"
#include "terminal/terminalcontrols.h"
#include "terminal/terminalplan.h"
#include "terminal/terminalquote.h"
#include "terminal/terminalrequest.h"
#include "terminal/terminalstreams.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace terminal {

namespace {

// A folder above one of the run, and the folders above it in turn.
struct Ancestry
{
    runtime::ItemIdentity identity;
    std::shared_ptr<const Ancestry> above;
};

// A folder of the run: where it is, and how the messages name it (as the user spelled the
// folder given, and the names below it).
struct RunFolder
{
    QString path;
    QString shown;
    // The item found at path when the folder was first met: its run acts only while that item
    // is still there, so that a link or a folder put in its place meanwhile leads nowhere.
    runtime::ItemIdentity identity;
    // The path's last part was a link to the folder: only a folder given can be one.
    bool throughLink = false;
    // The folders it lies in, its parent first, up to the folder given; shared with the folders
    // beside it, so that a deep tree's walk holds each once.
    std::shared_ptr<const Ancestry> above = {};
};

RunFolder below(const RunFolder &folder, const runtime::WalkedFolder &subfolder)
{
    return {runtime::joinPath(folder.path, subfolder.name),
            runtime::joinPath(folder.shown, subfolder.name), subfolder.identity, false,
            std::make_shared<const Ancestry>(Ancestry{folder.identity, folder.above})};
}

std::vector<runtime::ItemIdentity> folderAbove(const RunFolder &folder)
{
    std::vector<runtime::ItemIdentity> identities;
    for (const Ancestry *at = folder.above.get(); at != nullptr; at = at->above.get())
        identities.push_back(at->identity);
    return identities;
}

// What a walk or a run of folder finds at its path is the folder met before, reached as it was
// then: a link found where a folder below was is another item, whatever it leads to.
bool foundAsMet(const RunFolder &folder, const runtime::ItemIdentity &found, bool throughLink)
{
    return found == folder.identity && throughLink == folder.throughLink;
}

// Its entries are left for its run to read: only which folder stands there counts here.
RunFolder folderGiven(const QString &path, const QString &given)
{
    const runtime::FolderListing found = runtime::lookAtFolder(path);
    return {path, given, found.folder, found.throughLink};
}

// The full path of a folder given, as the process finds it when it enters the folder, as the
// window's list finds the folder it is started in. The working directory is the start's again
// afterwards, so that every folder given resolves from there and the runs find it as the
// program was started.
QString enteredPath(const QString &given, const std::optional<QString> &start)
{
    runtime::changeWorkingDirectory(given);
    QString path = runtime::currentWorkingDirectory();
    if (start)
        runtime::changeWorkingDirectory(*start);
    return path;
}

class TerminalRun
{
public:
    TerminalRun(const TerminalRequest &request, runtime::FileSystem &files,
                TerminalStreams &streams)
        : m_request(request), m_files(files), m_streams(streams), m_progress(streams)
    {
    }

    bool openFolders(std::vector<RunFolder> &folders);
    void run(const RunFolder &folder);
    int finish();

private:
    struct WalkFrame
    {
        RunFolder folder;
        bool readable = true;
        std::vector<runtime::WalkedFolder> subfolders;
        std::size_t next = 0;
        // The walk's read of a folder with no subfolder to go into, kept for its own run.
        std::optional<runtime::FolderListing> folderList;
    };

    void walk(const RunFolder &top);
    WalkFrame enter(const RunFolder &folder);
    void runOne(const RunFolder &folder, std::optional<runtime::FolderListing> folderList = {});
    void reportFailure(const runtime::RuntimeError &error);

    const TerminalRequest &m_request;
    runtime::FileSystem &m_files;
    TerminalStreams &m_streams;
    ProgressLine m_progress;
    RunCounts m_counts;
    // One for every folder's list: a walk makes a list for each folder of the tree.
    const std::shared_ptr<const runtime::NameOrder> m_order =
        std::make_shared<runtime::NameOrder>();
};

bool TerminalRun::openFolders(std::vector<RunFolder> &folders)
{
    std::optional<QString> start;
    try {
        start = runtime::currentWorkingDirectory();
    } catch (const runtime::RuntimeError &) {
        // Gone since the start: a folder given by a full path can still be entered, one given
        // relative to it cannot and says so below.
    }
    for (const QString &given : m_request.folders) {
        try {
            folders.push_back(folderGiven(enteredPath(given, start), given));
        } catch (const runtime::RuntimeError &error) {
            m_streams.writeError(
                QStringLiteral("namesmith: %1\n").arg(oneLine(error.description())));
            return false;
        }
    }
    return true;
}

void TerminalRun::reportFailure(const runtime::RuntimeError &error)
{
    m_progress.clear();
    m_streams.writeError(QStringLiteral("namesmith: %1 (error %2)\n")
                             .arg(oneLine(error.description()))
                             .arg(error.number()));
    ++m_counts.failed;
}

void TerminalRun::run(const RunFolder &folder)
{
    if (!m_request.recursive) {
        runOne(folder);
        return;
    }
    // The journal knows a run by the folder it began in, which for a tree is the folder given,
    // not the first one below it that the walk renames in.
    if (!m_request.dryRun) {
        m_files.beginRun({folder.path, folder.identity, folder.throughLink});
        m_files.endRun();
    }
    walk(folder);
}

// A folder that cannot be read is reported and left out with what is below it; its own name
// is still its parent's to convert.
TerminalRun::WalkFrame TerminalRun::enter(const RunFolder &folder)
{
    WalkFrame frame{folder, true, {}, 0, {}};
    try {
        runtime::FolderToWalk read = runtime::readFolderToWalk(folder.path, folder.identity);
        if (!foundAsMet(folder, read.folderList.folder, read.folderList.throughLink))
            throw runtime::replacedFolderError(folder.path);
        frame.subfolders = std::move(read.subfolders);
        // Nothing is renamed between this read and the folder's own run, which follows at once:
        // a second read would be the same look at the folder a moment later.
        if (frame.subfolders.empty())
            frame.folderList = std::move(read.folderList);
        std::sort(frame.subfolders.begin(), frame.subfolders.end(),
                  [](const runtime::WalkedFolder &a, const runtime::WalkedFolder &b) {
                      return a.name < b.name;
                  });
    } catch (const runtime::RuntimeError &error) {
        reportFailure(error);
        frame.readable = false;
    }
    return frame;
}

// Depth first, each folder after everything below it: once a folder's own name changes, the
// paths below it would have to change too. The walk keeps its own stack, so that no depth is
// too deep for it.
void TerminalRun::walk(const RunFolder &top)
{
    std::vector<WalkFrame> stack;
    stack.push_back(enter(top));
    while (!stack.empty()) {
        WalkFrame &frame = stack.back();
        if (frame.readable && frame.next < frame.subfolders.size()) {
            const RunFolder child = below(frame.folder, frame.subfolders[frame.next++]);
            stack.push_back(enter(child));
            continue;
        }
        WalkFrame done = std::move(frame);
        stack.pop_back();
        if (done.readable)
            runOne(done.folder, std::move(done.folderList));
    }
}

void TerminalRun::runOne(const RunFolder &folder, std::optional<runtime::FolderListing> folderList)
{
    std::optional<runtime::FolderTree> tree;
    try {
        // A run that leaves folders alone never asks its list for them, so they go unread.
        if (!folderList && !m_request.treatFolders)
            folderList = runtime::lookAtFolder(folder.path);
        if (folderList)
            tree.emplace(folder.path, std::move(*folderList), m_order);
        else
            tree.emplace(folder.path, m_order);
    } catch (const runtime::RuntimeError &error) {
        reportFailure(error);
        return;
    }
    if (!foundAsMet(folder, tree->listedFolder().identity, tree->listedFolder().throughLink)) {
        reportFailure(runtime::replacedFolderError(folder.path));
        return;
    }
    OutcomeRecorder recorder(m_files, m_progress);
    TerminalControls controls(m_request, *tree, folder.shown, recorder, m_progress, m_streams);
    controls.setWithin(folderAbove(folder));
    if (m_request.dryRun) {
        // The window's preview: the run's own steps, planned instead of made.
        const convert::SetCasePlan plan = convert::planSetCase(m_files, controls);
        m_streams.writeOutput(planLines(plan, folder.shown, m_request.letterCase, m_counts));
        return;
    }
    convert::runSetCase(recorder, controls);
    m_counts += recorder.counts();
    m_counts.failed += controls.reports();
    // An item of a pass that no rename was asked for was kept: the program's own file, or the
    // working folder.
    m_counts.kept += std::max<qint64>(recorder.filesGiven() - recorder.fileRenames(), 0) +
                     std::max<qint64>(controls.foldersListed() - recorder.folderRenames(), 0);
}

int TerminalRun::finish()
{
    m_progress.clear();
    const QString summary =
        m_request.dryRun ? QStringLiteral("%1 to rename, %2 unchanged, %3 kept, %4 would fail\n")
                         : QStringLiteral("%1 renamed, %2 unchanged, %3 kept, %4 failed\n");
    m_streams.writeOutput(summary.arg(m_counts.renamed)
                              .arg(m_counts.unchanged)
                              .arg(m_counts.kept)
                              .arg(m_counts.failed));
    return m_counts.failed > 0 ? SomeItemFailed : EveryItemDone;
}

} // namespace

int runInTerminal(const TerminalRequest &request, runtime::FileSystem &files,
                  TerminalStreams &streams)
{
    TerminalRun run(request, files, streams);
    std::vector<RunFolder> folders;
    if (!run.openFolders(folders))
        return CannotStart;
    for (const RunFolder &folder : folders)
        run.run(folder);
    return run.finish();
}

} // namespace terminal
