// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftovername.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <limits>
#include <optional>

namespace runtime {

class TwoStepRecord;

// What one folder has shown about the length of the temporary names it takes, kept for its
// later renames so that a name it refused once is not tried first again. Lengths are in the
// unit the platform counts a name's length in (bytes on POSIX, UTF-16 code units on Windows).
struct TemporaryNameRoom
{
    // The length a folder's first try is held to: none, or the limit the platform knows.
    qsizetype firstLimit = std::numeric_limits<qsizetype>::max();
    qsizetype reportedLimit = 0; // the length the folder says a name may take
    qsizetype cutLimit = 0;      // the length a cut name last fitted in; 0 until one did
    // The shortest temporary name it refused as too long, in the platform's unit and in UTF-16
    // code units (exFAT counts those whatever the platform's unit is); 0 while it refused none.
    qsizetype refusedLength = 0;
    qsizetype refusedUnits = 0;
};

// What a platform's step answered, as the sequence tells answers apart.
enum class StepAnswer
{
    Done,
    Taken,   // another item bears the name the step went to
    TooLong, // the name the step went to is too long for the folder, whatever it said
    Failed,
};

// The platform's side of a two-step rename: the moves and what their answers mean. Names are
// bare, in the folder the rename is in, as the text the file system layer holds them in.
class TwoStepSteps
{
public:
    virtual ~TwoStepSteps() = default;

    // Moves the item from one name to another, never replacing another item, not even one that
    // another program puts there at that moment. 0 or the system's error code.
    virtual int move(const QString &from, const QString &to) = 0;
    virtual StepAnswer answerOf(int error) const = 0;
    // A name's length as the folder counts it against its limit.
    virtual qsizetype lengthOf(QStringView name) const = 0;
    // Whether an item other than the one at oldName answers to newName already, as far as the
    // platform can tell before anything moves; false where it cannot tell.
    virtual bool isTakenByAnother(const QString &oldName, const QString &newName) = 0;
};

// Renames one item of a folder to the same name in other letter case where a direct rename
// finds the item itself under the new name and then refuses, or does nothing and reports
// success. The item moves to a temporary name in the same folder and from there to the new
// name, each step refusing to replace anything. If the second step fails, the item goes back
// to its old name; should another item have taken that meanwhile, the put-back waits for it a
// little and tries again. Only if even that fails does the item stay under the temporary name,
// and then the error names both names.
//
// The temporary name is visible and says whose it is ("namesmith-renaming-<process>-<slot>-"
// and the old name), so that an item stranded by a killed run can be found by a person and
// given its name back by a later run. Its own part is short and of one length for the whole
// run: the slot is the first of 100 that is free, not a count of the renames. Where the
// folder refuses the whole old name beside it as too long, the old name is cut and the mark
// says so; then an optional record keeps the whole old name elsewhere.
class TwoStepRename
{
public:
    // How long the put-back waits, in milliseconds; a seam for the tests.
    using Wait = std::function<void(int milliseconds)>;

    explicit TwoStepRename(qint64 processId, TwoStepRecord *record = nullptr, Wait wait = {});

    // Renames through steps. oldName and newName are bare, in the folder that the steps
    // resolve names in. oldText and
    // newText are the rename as its caller spelt it (bare names or full paths): the error
    // describes that, and the record gets the folder of oldText, or the working directory
    // where it is bare. Throws RuntimeError.
    void run(TwoStepSteps &steps, const QString &oldName, const QString &newName,
             const QString &oldText, const QString &newText, TemporaryNameRoom &room) const;

    // How many slots a rename tries while temporary names are taken; a folder holding this
    // many of our names means something else is wrong.
    static constexpr int Slots = 100;
    // The most UTF-16 code units a temporary name adds to the old name: the prefix, the
    // process at its longest, the slot and their marks.
    static constexpr qsizetype LongestHead =
        qsizetype(sizeof TemporaryNamePrefix - 1) + 20 + 1 + 2 + 1;

    // The temporary name for slot: the whole original where the name so made is at most limit
    // long as lengthOf counts, else the cut-mark and as much of the original as fits, never
    // splitting a character.
    static QString temporaryName(qint64 processId, int slot, const QString &original,
                                 qsizetype limit,
                                 const std::function<qsizetype(QStringView)> &lengthOf);

private:
    struct FirstStep
    {
        QString temporaryName;
        bool recorded = false;
    };

    FirstStep moveToTemporaryName(TwoStepSteps &steps, const QString &oldName,
                                  const QString &action, const QString &folderPath,
                                  const QString &newName, TemporaryNameRoom &room) const;
    bool beginRecord(const QString &folderPath, const QString &temporaryName,
                     const QString &oldName, const QString &newName, bool cut,
                     const QString &action) const;
    int putBack(TwoStepSteps &steps, const QString &temporaryName, const QString &oldName) const;

    qint64 m_processId;
    TwoStepRecord *m_record;
    Wait m_wait;
};

} // namespace runtime
