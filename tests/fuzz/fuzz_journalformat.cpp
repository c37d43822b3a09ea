// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The journal reader reads a file of the user's state folder, which anything may have changed
// or cut. Input: the journal's bytes.

#include "fuzzcheck.h"
#include "runtime/journalformat.h"

#include <variant>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const runtime::journal::Contents contents =
        runtime::journal::scanJournal(bytes, QStringLiteral("journal"));
    if (!contents.fault.isEmpty()) {
        // A damaged journal gives nothing to act on.
        FUZZ_CHECK(contents.records.empty());
        FUZZ_CHECK(contents.wholeLength == 0);
        return 0;
    }
    FUZZ_CHECK(contents.wholeLength <= bytes.size());
    FUZZ_CHECK(contents.wholeLength > 0 && bytes[contents.wholeLength - 1] == '\n');
    // The torn last line left out holds no newline; what was read is written back the same.
    FUZZ_CHECK(!bytes.sliced(contents.wholeLength).contains('\n'));
    QByteArray written = runtime::journal::versionLine();
    bool sawRun = false;
    for (const runtime::journal::Record &record : contents.records) {
        const bool run = std::holds_alternative<runtime::journal::RunRecord>(record);
        FUZZ_CHECK(!(run && sawRun));
        sawRun = sawRun || run;
        if (std::holds_alternative<runtime::journal::FolderRecord>(record) ||
            std::holds_alternative<runtime::journal::RenameRecord>(record) ||
            std::holds_alternative<runtime::journal::UndoneRecord>(record))
            FUZZ_CHECK(sawRun);
        written.append(runtime::journal::encodeRecord(record));
    }
    const runtime::journal::Contents again =
        runtime::journal::scanJournal(written, QStringLiteral("journal"));
    FUZZ_CHECK(again.fault.isEmpty());
    FUZZ_CHECK(again.records == contents.records);

    // What a new run carries over of a sound journal: its two-step records, all of them.
    const runtime::journal::Contents carried = runtime::journal::scanJournal(
        bytes, QStringLiteral("journal"), runtime::journal::Lines::TwoStepsOnly);
    FUZZ_CHECK(carried.fault.isEmpty());
    FUZZ_CHECK(carried.wholeLength == contents.wholeLength);
    std::vector<runtime::journal::Record> twoSteps;
    for (const runtime::journal::Record &record : contents.records) {
        if (std::holds_alternative<runtime::journal::BegunRecord>(record) ||
            std::holds_alternative<runtime::journal::EndedRecord>(record))
            twoSteps.push_back(record);
    }
    FUZZ_CHECK(carried.records == twoSteps);
    return 0;
}
