// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the Set Case run through the real platform layer against the system-call floor: a bare
// loop of no-replace renames with precomputed new names over the same items. Not a test: it
// prints one line per case and asserts nothing about speed.

#include "convert/setcaserun.h"
#include "convert/undorun.h"
#include "floor.h"
#include "namegenerator.h"
#include "runtime/casemap.h"
#include "runtime/folderentries.h"
#include "runtime/foldertree.h"
#include "runtime/namecodec.h"
#include "runtime/nativefilesystem.h"
#include "runtime/nativeundofiles.h"
#include "runtime/renamejournal.h"
#include "support/exfatmount.h"
#include "support/headlesscontrols.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Items
{
    Files,
    Folders,
    // The undo of a lower-case run over files: every name put back.
    Undo,
};

struct Case
{
    Items items;
    int count;
    int repeats;
    // On an exFAT volume through FUSE, where every case-only rename goes in two steps and
    // neither no-replace flag nor hard links exist, so each step claims its new name first.
    bool exfat = false;
    // The runs journal their renames, as the program's do; without, the journal's cost shows.
    bool journal = true;
};

// Wall-clock time, and the processor time of all the process's threads: the latter leaves
// out the waits for the disk and for other guests of the machine, which make most of the
// noise from one repetition to the next.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

struct Sample
{
    Timing run;
    Timing floor;
    // An undo's floor with the look at each item that the undo must make before its rename.
    Timing lookingFloor;
    double peakRssMb = 0;
};

[[noreturn]] void fail(const char *what, const QByteArray &path)
{
    std::perror((std::string(what) + ' ' + path.constData()).c_str());
    std::exit(2);
}

void populate(const QByteArray &folder, const std::vector<QByteArray> &names, Items items)
{
    for (const QByteArray &name : names) {
        const QByteArray path = folder + '/' + name;
        if (items == Items::Folders) {
            if (::mkdir(path.constData(), 0755) != 0)
                fail("mkdir", path);
            continue;
        }
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0)
            fail("create", path);
        ::close(fd);
    }
    // Write the new folder out now, so that neither side is timed with another's writeback.
    ::sync();
}

std::vector<QByteArray> inCase(const std::vector<QByteArray> &names,
                               QString (*caseMap)(const QString &))
{
    std::vector<QByteArray> converted;
    converted.reserve(names.size());
    for (const QByteArray &name : names)
        converted.push_back(runtime::encodeName(caseMap(runtime::decodeName(name))));
    return converted;
}

std::vector<QByteArray> underFolder(const QByteArray &folder, const std::vector<QByteArray> &names)
{
    std::vector<QByteArray> paths;
    paths.reserve(names.size());
    for (const QByteArray &name : names)
        paths.push_back(folder + '/' + name);
    return paths;
}

// The peak resident size since the last reset, so that the folder set-up and the floor's name
// tables do not count against the run.
void resetPeakRss()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakRssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double processorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

Timing timed(const std::function<void()> &work)
{
    const double cpuStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), processorSeconds() - cpuStart};
}

// Lower case, then upper case, over a fresh folder, as a user would press "Set Case" twice.
Timing timeRun(const QByteArray &folder, Items items, bool journalled, double &peakMb)
{
    const QTemporaryDir state;
    runtime::RenameJournal journal(state.path());
    runtime::NativeFileSystem files(journalled ? &journal : nullptr);
    HeadlessControls controls(runtime::decodeName(folder));
    controls.files = items == Items::Files ? 1 : 0;
    controls.folders = items == Items::Folders ? 1 : 0;
    resetPeakRss();
    const Timing elapsed = timed([&] {
        controls.lower = true;
        convert::runSetCase(files, controls);
        controls.lower = false;
        controls.upper = true;
        convert::runSetCase(files, controls);
    });
    peakMb = peakRssMb();
    if (!controls.messages.empty()) {
        std::fprintf(stderr, "run reported %zu errors, first: %s\n", controls.messages.size(),
                     qPrintable(controls.messages.front().title));
        std::exit(2);
    }
    return elapsed;
}

// The names in the order the run meets them in: files in the folder's own order, which the
// enumeration gives, and subfolders in the folder list's order.
std::vector<QByteArray> inRunOrder(const QByteArray &folder, Items items)
{
    std::vector<QByteArray> names;
    if (items == Items::Files) {
        for (const QString &name :
             runtime::listFolder(runtime::decodeName(folder), runtime::EntryKind::PlainFile))
            names.push_back(runtime::encodeName(name));
        return names;
    }
    const runtime::FolderTree list(runtime::decodeName(folder));
    for (qint16 i = 0; i < list.subfolderCount(); ++i) {
        const QString path = list.entry(i);
        names.push_back(runtime::encodeName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)));
    }
    return names;
}

// The undo of a lower-case run over the folder's files: the run untimed, then its undo, which
// puts each name back, journalled, against the floor of a bare rename of each item back.
Timing timeUndo(const QByteArray &folder, double &peakMb)
{
    const QTemporaryDir state;
    runtime::RenameJournal journal(state.path());
    runtime::NativeFileSystem files(&journal);
    runtime::NativeUndoFiles undo(files, journal);
    HeadlessControls controls(runtime::decodeName(folder));
    controls.files = 1;
    controls.lower = true;
    convert::runSetCase(files, controls);
    ::sync();
    class Quiet : public convert::UndoReporter
    {
    public:
        qsizetype left = 0;
        void itemLeft(const runtime::JournalRename &, const runtime::RuntimeError &) override
        {
            ++left;
        }
    } reporter;
    resetPeakRss();
    const Timing elapsed = timed([&] {
        const std::optional<convert::UndoPlan> plan = convert::planUndo(undo);
        if (!plan)
            fail("no run to undo in", folder);
        convert::runUndo(undo, *plan, reporter);
    });
    peakMb = peakRssMb();
    if (reporter.left != 0) {
        std::fprintf(stderr, "undo left %lld items\n", static_cast<long long>(reporter.left));
        std::exit(2);
    }
    return elapsed;
}

// The floor of an undo: one no-replace rename of each item to the name it had, and back to
// its lower-case name, so that the next repetition finds the folder as the run leaves it; then
// the same with a look at each item before its rename, into looking.
Timing timeUndoFloor(const QByteArray &folder, Timing &looking)
{
    const std::vector<QByteArray> names = inRunOrder(folder, Items::Files);
    const std::vector<QByteArray> lower = inCase(names, runtime::toLowerCase);
    if (::chdir(folder.constData()) != 0)
        fail("chdir", folder);
    std::vector<QByteArray> changed;
    std::vector<QByteArray> changedLower;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != lower[i]) {
            changed.push_back(names[i]);
            changedLower.push_back(lower[i]);
        }
    }
    bench::renameFloor(changed, changedLower);
    ::sync();
    const Timing bare = timed([&] { bench::renameFloor(changedLower, changed); });
    bench::renameFloor(changed, changedLower);
    ::sync();
    looking = timed([&] { bench::lookAndRenameFloor(changedLower, changed); });
    return bare;
}

// exFAT's floor: the two plain renames of a two-step rename, through a temporary name, with no
// care for another item under the new name.
Timing timeTwoStepFloor(const std::vector<QByteArray> &names, const std::vector<QByteArray> &lower,
                        const std::vector<QByteArray> &upper)
{
    std::vector<QByteArray> temporary;
    temporary.reserve(names.size());
    // Short names of their own, so that the long ones fit.
    for (size_t i = 0; i < names.size(); ++i)
        temporary.push_back("namesmith-renaming-1-00+" + QByteArray::number(qulonglong(i)));
    return timed([&] {
        bench::renameFloor(names, temporary, false);
        bench::renameFloor(temporary, lower, false);
        bench::renameFloor(lower, temporary, false);
        bench::renameFloor(temporary, upper, false);
    });
}

Timing timeFloor(const QByteArray &folder, Items items, bool exfat)
{
    const std::vector<QByteArray> names = inRunOrder(folder, items);
    const std::vector<QByteArray> lower = inCase(names, runtime::toLowerCase);
    const std::vector<QByteArray> upper = inCase(names, runtime::toUpperCase);
    if (::chdir(folder.constData()) != 0)
        fail("chdir", folder);
    if (exfat)
        return timeTwoStepFloor(names, lower, upper);
    // Files are renamed by bare name in the working directory, folders by full path: the same
    // forms the run uses.
    if (items == Items::Files) {
        return timed([&] {
            bench::renameFloor(names, lower);
            bench::renameFloor(lower, upper);
        });
    }
    const std::vector<QByteArray> namePaths = underFolder(folder, names);
    const std::vector<QByteArray> lowerPaths = underFolder(folder, lower);
    const std::vector<QByteArray> upperPaths = underFolder(folder, upper);
    return timed([&] {
        bench::renameFloor(namePaths, lowerPaths);
        bench::renameFloor(lowerPaths, upperPaths);
    });
}

// A working directory that is removed under the process makes every later look at it fail, so
// step out before QTemporaryDir removes the folder.
void leaveFolder()
{
    if (::chdir("/") != 0)
        fail("chdir", "/");
}

// Both sides work on the same folder, one after the other, in an order that alternates from
// one repetition to the next: a folder made afresh for each side would time the state that
// creating and removing a hundred thousand entries leaves in the file system as well.
Sample measureOnce(const Case &benchCase, const std::vector<QByteArray> &names, bool runFirst,
                   const QString &parent)
{
    Sample sample;
    std::optional<QTemporaryDir> place;
    if (parent.isEmpty())
        place.emplace();
    else
        place.emplace(parent + QStringLiteral("/bench"));
    const QByteArray folder = QFile::encodeName(place->path());
    populate(folder, names, benchCase.items == Items::Folders ? Items::Folders : Items::Files);
    for (int side = 0; side < 2; ++side) {
        if (benchCase.items == Items::Undo) {
            // The undo needs its run first, so the floor always follows.
            if (side == 0)
                sample.run = timeUndo(folder, sample.peakRssMb);
            else
                sample.floor = timeUndoFloor(folder, sample.lookingFloor);
        } else if ((side == 0) == runFirst) {
            sample.run = timeRun(folder, benchCase.items, benchCase.journal, sample.peakRssMb);
        } else {
            sample.floor = timeFloor(folder, benchCase.items, benchCase.exfat);
        }
        // Let the journal settle between the sides.
        ::sync();
    }
    leaveFolder();
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const Case &benchCase)
{
    std::unique_ptr<ExfatMount> volume;
    if (benchCase.exfat) {
        volume = std::make_unique<ExfatMount>();
        if (!volume->isMounted()) {
            std::printf("exfat_files=%d unavailable: %s\n", benchCase.count,
                        qPrintable(volume->unavailableReason()));
            return;
        }
    }
    const std::vector<QByteArray> names = bench::mixedCaseNames(benchCase.count);
    std::vector<double> run, floor, paired, runCpu, floorCpu, peak, looking;
    for (int i = 0; i < benchCase.repeats; ++i) {
        const Sample sample =
            measureOnce(benchCase, names, i % 2 == 0, volume ? volume->mountPoint() : QString());
        run.push_back(sample.run.wall);
        floor.push_back(sample.floor.wall);
        looking.push_back(sample.lookingFloor.wall);
        paired.push_back(sample.run.wall / sample.floor.wall);
        runCpu.push_back(sample.run.cpu);
        floorCpu.push_back(sample.floor.cpu);
        peak.push_back(sample.peakRssMb);
    }
    const double runMedian = median(run);
    const double floorMedian = median(floor);
    // A Set Case case times two runs, an undo one.
    const int passes = benchCase.items == Items::Undo ? 1 : 2;
    // ratio is the ratio of the medians; paired_ratio the median of each repetition's ratio,
    // whose two sides ran back to back; cpu_ratio that of the processor times' medians.
    std::printf("%s=%d repeats=%d run_s=%.3f floor_s=%.3f ratio=%.3f paired_ratio=%.3f "
                "cpu_ratio=%.3f run_us_per_item=%.2f floor_us_per_item=%.2f peak_rss_mb=%.1f\n",
                benchCase.exfat                   ? "exfat_files"
                : benchCase.items == Items::Files ? "files"
                : benchCase.items == Items::Undo  ? "undo_files"
                                                  : "folders",
                benchCase.count, benchCase.repeats, runMedian, floorMedian, runMedian / floorMedian,
                median(paired), median(runCpu) / median(floorCpu),
                runMedian / benchCase.count / passes * 1e6,
                floorMedian / benchCase.count / passes * 1e6,
                *std::max_element(peak.begin(), peak.end()));
    // An undo also against the renames with the one look at each item that it must make.
    if (benchCase.items == Items::Undo) {
        std::printf("undo_files=%d looking_floor_s=%.3f looking_ratio=%.3f\n", benchCase.count,
                    median(looking), runMedian / median(looking));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // --quick gives a first look in seconds; --files N or --folders N times one case alone
    // (for a profiler), --repeats R sets the repetitions, --no-journal leaves the journal out of
    // the Set Case runs; the full table is the one to quote.
    const QStringList arguments = app.arguments();
    std::vector<Case> cases{{Items::Files, 1000, 9},       {Items::Files, 10000, 11},
                            {Items::Files, 100000, 5},     {Items::Folders, 10000, 15},
                            {Items::Files, 2000, 9, true}, {Items::Undo, 100000, 5}};
    if (arguments.contains(QStringLiteral("--quick")))
        cases = {{Items::Files, 1000, 3},
                 {Items::Folders, 1000, 3},
                 {Items::Files, 500, 3, true},
                 {Items::Undo, 1000, 3}};
    for (const auto &[option, items] : {std::pair{QStringLiteral("--files"), Items::Files},
                                        std::pair{QStringLiteral("--folders"), Items::Folders}}) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0 && at + 1 < arguments.size())
            cases = {{items, arguments.at(at + 1).toInt(), 1}};
    }
    // --exfat N: case-only renames of N files on an exFAT volume (needs root and exfat-fuse).
    // --undo N: the undo of a lower-case run over N files.
    const qsizetype undoAt = arguments.indexOf(QStringLiteral("--undo"));
    if (undoAt >= 0 && undoAt + 1 < arguments.size())
        cases = {{Items::Undo, arguments.at(undoAt + 1).toInt(), 1}};
    const qsizetype exfatAt = arguments.indexOf(QStringLiteral("--exfat"));
    if (exfatAt >= 0 && exfatAt + 1 < arguments.size())
        cases = {{Items::Files, arguments.at(exfatAt + 1).toInt(), 1, true}};
    const qsizetype repeatsAt = arguments.indexOf(QStringLiteral("--repeats"));
    if (repeatsAt >= 0 && repeatsAt + 1 < arguments.size()) {
        for (Case &benchCase : cases)
            benchCase.repeats = std::max(1, arguments.at(repeatsAt + 1).toInt());
    }
    for (Case &benchCase : cases) {
        benchCase.journal = !arguments.contains(QStringLiteral("--no-journal"));
        measure(benchCase);
    }
    return 0;
}
