// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the rename journal's writer against the system-call floor of a run: 100,000 bare
// no-replace renames, then the same renames each followed by its journal record, and the
// records alone, and the read of the journal that an undo starts with. The journal sits in a
// temporary state folder on the same disk as the renamed files (pass a folder to put both
// elsewhere). Not a test: it prints its figures and asserts nothing about speed.

#include "floor.h"
#include "runtime/namecodec.h"
#include "runtime/renamejournal.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace {

constexpr int Count = 100000;
constexpr int Repeats = 5;

// The floor's own rename, one item at a time, so that the loop with records adds nothing else.
void renameOne(const QByteArray &oldName, const QByteArray &newName)
{
    if (syscall(SYS_renameat2, AT_FDCWD, oldName.constData(), AT_FDCWD, newName.constData(),
                RENAME_NOREPLACE) != 0) {
        std::perror("rename");
        std::exit(2);
    }
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of the repeats: the least disturbed by other guests of the machine.
double best(std::vector<double> samples)
{
    return *std::min_element(samples.begin(), samples.end());
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir work(
        argc > 1
            ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("journalbench-XXXXXX"))
            : QDir::tempPath() + QStringLiteral("/journalbench-XXXXXX"));
    if (!work.isValid() || !QDir(work.path()).mkdir(QStringLiteral("items")))
        return 1;
    const QString items = work.filePath(QStringLiteral("items"));
    if (chdir(QFile::encodeName(items).constData()) != 0)
        return 1;

    std::vector<QByteArray> upper;
    std::vector<QByteArray> lower;
    for (int i = 0; i < Count; ++i) {
        upper.push_back("IMG_" + QByteArray::number(i).rightJustified(6, '0') + ".JPG");
        lower.push_back(upper.back().toLower());
        const int fd = ::open(upper.back().constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0)
            return 1;
        ::close(fd);
    }
    std::vector<QString> upperNames;
    std::vector<QString> lowerNames;
    for (int i = 0; i < Count; ++i) {
        upperNames.push_back(runtime::decodeName(upper[size_t(i)]));
        lowerNames.push_back(runtime::decodeName(lower[size_t(i)]));
    }

    std::vector<double> floor;
    std::vector<double> withJournal;
    std::vector<double> recordsAlone;
    runtime::RenameJournal journal(work.filePath(QStringLiteral("state")));
    for (int repeat = 0; repeat < Repeats; ++repeat) {
        floor.push_back(secondsOf([&] { bench::renameFloor(upper, lower); }));
        journal.startRun(items, {1, 2});
        withJournal.push_back(secondsOf([&] {
            for (size_t i = 0; i < size_t(Count); ++i) {
                renameOne(lower[i], upper[i]);
                journal.recordRename(lowerNames[i], upperNames[i], {1, i});
            }
        }));
        journal.startRun(items, {1, 2});
        recordsAlone.push_back(secondsOf([&] {
            for (size_t i = 0; i < size_t(Count); ++i)
                journal.recordRename(lowerNames[i], upperNames[i], {1, i});
        }));
    }

    // What an undo reads before it asks: the journal of the last run, checked line by line.
    journal.finishRun();
    std::vector<double> reads;
    std::size_t renamesRead = 0;
    for (int repeat = 0; repeat < Repeats; ++repeat)
        reads.push_back(secondsOf([&] { renamesRead = journal.lastRun()->renames.size(); }));
    if (renamesRead != size_t(Count))
        return 1;

    const double floorTime = best(floor);
    const double journalTime = best(withJournal);
    const double recordTime = best(recordsAlone);
    std::printf("%d renames, best of %d\n", Count, Repeats);
    std::printf("floor (bare renames)      %8.3f s  %6.2f us per rename\n", floorTime,
                floorTime / Count * 1e6);
    std::printf("renames with journal      %8.3f s  %6.2f us per rename  %.3f of the floor\n",
                journalTime, journalTime / Count * 1e6, journalTime / floorTime);
    std::printf("journal records alone     %8.3f s  %6.2f us per record\n", recordTime,
                recordTime / Count * 1e6);
    std::printf("journal read for an undo  %8.3f s  %6.2f us per record\n", best(reads),
                best(reads) / Count * 1e6);
    return 0;
}
