// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the run from a terminal, the program started as a user starts it, against the
// system-call floor: over one folder of many files, the no-replace renames of precomputed
// names; over a tree of folders, those renames walked folder by folder, each folder opened once,
// and a bare walk that reads each folder once and renames what it finds.
// Not a test: it prints one line per case and asserts nothing about speed.

#include "floor.h"
#include "namegenerator.h"
#include "runtime/casemap.h"
#include "runtime/folderentries.h"
#include "runtime/foldertree.h"
#include "runtime/namecodec.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &path)
{
    std::fprintf(stderr, "%s %s: %s\n", what, path.constData(), std::strerror(errno));
    std::exit(2);
}

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void makeFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0)
        fail("create", path);
    ::close(fd);
}

void makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0755) != 0)
        fail("mkdir", path);
}

QByteArray inCase(const QByteArray &name, QString (*caseMap)(const QString &))
{
    return runtime::encodeName(caseMap(runtime::decodeName(name)));
}

// The program over the folder, lower case and then upper case, as a script would run it. Its
// journal goes to a state folder of the benchmark's own, never the user's.
void runProgram(const QStringList &options, const QByteArray &folder)
{
    static const QTemporaryDir state;
    // Without it the user's own journal, and with it their undo, would be written over.
    if (!state.isValid()) {
        std::fprintf(stderr, "no state folder for the program: %s\n",
                     qPrintable(state.errorString()));
        std::exit(2);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    for (const char *letterCase : {"--lower", "--upper"}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(
            QStringLiteral(NAMESMITH_PROGRAM),
            options + QStringList{QString::fromLatin1(letterCase), QString::fromLocal8Bit(folder)});
        if (!program.waitForFinished(-1) || program.exitCode() != 0) {
            std::fprintf(stderr, "the program failed: %s\n",
                         program.readAllStandardError().constData());
            std::exit(2);
        }
    }
}

// The plain files of folder in the order its listing gives them, which the run's enumeration
// follows.
std::vector<QByteArray> inFolderOrder(const QByteArray &folder)
{
    std::vector<QByteArray> names;
    for (const QString &name :
         runtime::listFolder(runtime::decodeName(folder), runtime::EntryKind::PlainFile))
        names.push_back(runtime::encodeName(name));
    return names;
}

// One folder of many files.
struct FlatCase
{
    int files;
    int repeats;
};

void measureFlat(const FlatCase &flat)
{
    const std::vector<QByteArray> created = bench::mixedCaseNames(flat.files);
    std::vector<double> run, floor;
    for (int i = 0; i < flat.repeats; ++i) {
        for (int side = 0; side < 2; ++side) {
            QTemporaryDir place;
            const QByteArray folder = QFile::encodeName(place.path());
            for (const QByteArray &name : created)
                makeFile(folder + '/' + name);
            ::sync();
            if ((side == 0) == (i % 2 == 0)) {
                run.push_back(seconds([&] { runProgram({QStringLiteral("--files")}, folder); }));
                continue;
            }
            // In the order the run meets them, the folder's own: the order of the renames
            // weighs on the file system's work.
            const std::vector<QByteArray> names = inFolderOrder(folder);
            std::vector<QByteArray> lower, upper;
            for (const QByteArray &name : names) {
                lower.push_back(inCase(name, runtime::toLowerCase));
                upper.push_back(inCase(name, runtime::toUpperCase));
            }
            if (::chdir(folder.constData()) != 0)
                fail("chdir", folder);
            floor.push_back(seconds([&] {
                bench::renameFloor(names, lower);
                bench::renameFloor(lower, upper);
            }));
            if (::chdir("/") != 0)
                fail("chdir", "/");
        }
    }
    std::printf("terminal_files=%d repeats=%d run_s=%.3f floor_s=%.3f ratio=%.3f\n", flat.files,
                flat.repeats, median(run), median(floor), median(run) / median(floor));
    std::fflush(stdout);
}

// A tree: `wide` folders, each with `wide` folders of `files` files.
struct TreeCase
{
    int wide;
    int files;
    int repeats;
};

QByteArray nameOf(const char *stem, int number)
{
    return QByteArray(stem) + QByteArray::number(number).rightJustified(3, '0') + "_Mixed";
}

void makeTree(const QByteArray &root, const TreeCase &tree)
{
    for (int a = 0; a < tree.wide; ++a) {
        const QByteArray outer = root + '/' + nameOf("Outer", a);
        makeFolder(outer);
        for (int b = 0; b < tree.wide; ++b) {
            const QByteArray inner = outer + '/' + nameOf("Inner", b);
            makeFolder(inner);
            for (int f = 0; f < tree.files; ++f)
                makeFile(inner + '/' + nameOf("File", f) + ".TXT");
        }
    }
    ::sync();
}

void renameIn(int folderFd, const QByteArray &from, const QByteArray &to)
{
    if (::syscall(SYS_renameat2, folderFd, from.constData(), folderFd, to.constData(),
                  RENAME_NOREPLACE) != 0)
        fail("rename", from);
}

int openFolder(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("open", path);
    return fd;
}

// The subfolders of folder in the folder list's order, which the run's folder pass follows.
std::vector<QByteArray> inListOrder(const QByteArray &folder)
{
    std::vector<QByteArray> names;
    const runtime::FolderTree list(runtime::decodeName(folder));
    for (qint16 i = 0; i < list.subfolderCount(); ++i) {
        const QString path = list.entry(i);
        names.push_back(runtime::encodeName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)));
    }
    return names;
}

// One pass over the tree planned: for each folder, a folder's contents before the folder, the
// names it holds in the order the run meets them and what they become.
struct PlannedFolder
{
    QByteArray path;
    std::vector<QByteArray> from;
    std::vector<QByteArray> to;
};

void plan(std::vector<PlannedFolder> &folders, const QByteArray &path, bool files,
          QString (*to)(const QString &))
{
    PlannedFolder folder{path, {}, {}};
    const std::vector<QByteArray> subfolders = inListOrder(path);
    for (const QByteArray &name : subfolders)
        plan(folders, path + '/' + name, true, to);
    for (const QByteArray &name : files ? inFolderOrder(path) : std::vector<QByteArray>{})
        folder.from.push_back(name);
    for (const QByteArray &name : subfolders)
        folder.from.push_back(name);
    for (const QByteArray &name : folder.from)
        folder.to.push_back(inCase(name, to));
    folders.push_back(std::move(folder));
}

// The renames of a planned pass, each folder opened once by its path, which holds the names of
// the pass before: a folder's own name changes only after its contents did.
void floorPass(const std::vector<PlannedFolder> &folders)
{
    for (const PlannedFolder &folder : folders) {
        const int fd = openFolder(folder.path);
        for (std::size_t i = 0; i < folder.from.size(); ++i) {
            if (folder.from[i] != folder.to[i])
                renameIn(fd, folder.from[i], folder.to[i]);
        }
        ::close(fd);
    }
}

// One entry of a folder as getdents64 gives it: the name and whether it is a folder.
struct WalkEntry
{
    QByteArray name;
    bool folder;
};

// The visible entries of the folder of fd, read once to the end with the call the program's
// listings make on Linux.
std::vector<WalkEntry> readEntries(int fd, const QByteArray &path)
{
    // The record's layout: inode (8 bytes), offset (8), record length (2), type (1), name.
    constexpr std::size_t LengthAt = 16, TypeAt = 18, NameAt = 19;
    std::vector<WalkEntry> entries;
    std::vector<char> buffer(32768);
    for (;;) {
        const long read = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (read < 0)
            fail("getdents64", path);
        if (read == 0)
            return entries;
        for (long at = 0; at < read;) {
            unsigned short length;
            std::memcpy(&length, buffer.data() + at + LengthAt, sizeof length);
            const char *name = buffer.data() + at + NameAt;
            if (name[0] != '.')
                entries.push_back({QByteArray(name), buffer[at + TypeAt] == DT_DIR});
            at += length;
        }
    }
}

// A bare rename walk: each folder opened from its parent's descriptor and read once, the
// folders in it walked first, then each entry whose name changes case renamed there. The
// least a walk that finds the names for itself can do; the planned floor above leaves out the
// finding.
void walkFloor(int parentFd, const QByteArray &name, bool files, QString (*to)(const QString &))
{
    const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("open", name);
    const std::vector<WalkEntry> entries = readEntries(fd, name);
    for (const WalkEntry &entry : entries) {
        if (entry.folder)
            walkFloor(fd, entry.name, true, to);
    }
    for (const WalkEntry &entry : entries) {
        if (!entry.folder && !files)
            continue;
        const QByteArray converted = inCase(entry.name, to);
        if (converted != entry.name)
            renameIn(fd, entry.name, converted);
    }
    ::close(fd);
}

void measureTree(const TreeCase &tree)
{
    std::vector<double> run, floor, walk;
    for (int i = 0; i < tree.repeats; ++i) {
        // The sides in an order that turns from one repetition to the next.
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (turn + i) % 3;
            QTemporaryDir place;
            const QByteArray root = QFile::encodeName(place.path());
            makeTree(root, tree);
            if (side == 0) {
                const QStringList options{QStringLiteral("--files"), QStringLiteral("--folders"),
                                          QStringLiteral("--recursive")};
                run.push_back(seconds([&] { runProgram(options, root); }));
            } else if (side == 1) {
                std::vector<PlannedFolder> lowerPass;
                plan(lowerPass, root, false, runtime::toLowerCase);
                floor.push_back(seconds([&] { floorPass(lowerPass); }));
                std::vector<PlannedFolder> upperPass;
                plan(upperPass, root, false, runtime::toUpperCase);
                floor.back() += seconds([&] { floorPass(upperPass); });
            } else {
                walk.push_back(seconds([&] {
                    walkFloor(AT_FDCWD, root, false, runtime::toLowerCase);
                    walkFloor(AT_FDCWD, root, false, runtime::toUpperCase);
                }));
            }
        }
    }
    // ratio is against the planned renames alone, walk_ratio against the bare rename walk.
    std::printf("terminal_tree_folders=%d files_each=%d repeats=%d run_s=%.3f floor_s=%.3f "
                "ratio=%.3f walk_floor_s=%.3f walk_ratio=%.3f\n",
                tree.wide * tree.wide, tree.files, tree.repeats, median(run), median(floor),
                median(run) / median(floor), median(walk), median(run) / median(walk));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    // --tree: the recursive case alone, to follow the walk's cost without the flat folder's.
    if (!app.arguments().contains(QStringLiteral("--tree")))
        measureFlat(quick ? FlatCase{1000, 3} : FlatCase{100000, 5});
    measureTree(quick ? TreeCase{10, 10, 3} : TreeCase{100, 10, 5});
    return 0;
}
