// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <variant>
#include <vector>

// The rename journal's file format, as pure functions over bytes (so the reader can be fuzzed).
//
// A version line, then one line per record:
//   Namesmith rename journal 1
//   run <folder path> <volume> <index> <check>
//   folder <folder path> <volume> <index> <check>
//   renamed <old name> <new name> <volume> <index> <check>
//   undone <old name> <new name> <volume> <index> <check>
//   begun <folder path> <temporary name> <old name> <new name> <check>
//   ended <folder path> <temporary name> <check>
// Names and paths are the platform's own bytes, each byte outside '!'..'~' and each '%' written
// as %XX, so a field holds any name of any length and never a blank or a line break; an empty
// field is "%". <check> is the CRC-32 of the line before its last blank, in eight hex digits: a
// line changed or cut anywhere fails it. Each record is appended whole, newline last, so a line
// without its newline can only be the one being written when the writer was killed.
namespace runtime::journal {

// The folder a run began in; at most one, before any rename.
struct RunRecord
{
    QByteArray folderPath;
    ItemIdentity folder;

    friend bool operator==(const RunRecord &, const RunRecord &) = default;
};

// The run, or an undo of it, goes on in another folder: the renames and undone renames after
// it, up to the next, are that folder's. Only after the run record.
struct FolderRecord
{
    QByteArray folderPath;
    ItemIdentity folder;

    friend bool operator==(const FolderRecord &, const FolderRecord &) = default;
};

// One completed rename in the folder of the latest run or folder record.
struct RenameRecord
{
    QByteArray oldName;
    QByteArray newName;
    ItemIdentity item;

    friend bool operator==(const RenameRecord &, const RenameRecord &) = default;
};

// A rename of the run that an undo has put back: the item has its old name again. The fields
// are the rename's own, so that an undo killed part-way and started again skips it.
struct UndoneRecord
{
    QByteArray oldName;
    QByteArray newName;
    ItemIdentity item;

    friend bool operator==(const UndoneRecord &, const UndoneRecord &) = default;
};

// A two-step rename under way: the item may stand under temporaryName.
struct BegunRecord
{
    QByteArray folderPath;
    QByteArray temporaryName;
    QByteArray oldName;
    QByteArray newName;

    friend bool operator==(const BegunRecord &, const BegunRecord &) = default;
};

// The item has left temporaryName again.
struct EndedRecord
{
    QByteArray folderPath;
    QByteArray temporaryName;

    friend bool operator==(const EndedRecord &, const EndedRecord &) = default;
};

using Record =
    std::variant<RunRecord, FolderRecord, RenameRecord, UndoneRecord, BegunRecord, EndedRecord>;

// The first line of every journal, newline included.
QByteArray versionLine();
// One record as its whole line, newline included.
QByteArray encodeRecord(const Record &record);
// The same into `line`, whose room is reused: a run encodes a line per rename.
void encodeRecord(const Record &record, QByteArray &line);

struct Contents
{
    std::vector<Record> records;
    // Bytes up to the end of the last whole line; less than the input when its last line is
    // torn, which is then left out.
    qsizetype wholeLength = 0;
    // Why the bytes are no journal, or empty; with a fault, records and wholeLength are empty.
    QString fault;
};

// Which lines a scan reads and checks.
enum class Lines
{
    Every,
    // The two-step records alone, as a new run carries them over: the other lines, dropped
    // with the journal, are only checked.
    TwoStepsOnly,
};

// Reads a whole journal, the fault told in Contents::fault, naming `fileName`.
Contents scanJournal(QByteArrayView bytes, const QString &fileName, Lines lines = Lines::Every);
// Reads a whole journal. Throws RuntimeError (75) naming `fileName` and the fault for anything
// else than a journal this format writes, a torn last line aside: a wrong or missing version
// line, a line that fails its check or does not parse, a record out of its place.
Contents parseJournal(QByteArrayView bytes, const QString &fileName);

} // namespace runtime::journal
