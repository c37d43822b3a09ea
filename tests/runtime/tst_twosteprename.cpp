// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two-step rename and the restore of its leftovers as every platform runs them, through
// their seams: steps that answer as scripted and a record kept in memory. The same table runs
// on both platforms; their own steps are tested on real folders in their own suites.

#include "runtime/leftovername.h"
#include "runtime/leftoverrestore.h"
#include "runtime/namecodec.h"
#include "runtime/runtimeerror.h"
#include "runtime/systemerror.h"
#include "runtime/twosteprecord.h"
#include "runtime/twosteprename.h"
#include "runtime/workingdirectory.h"
#include "support/errorof.h"

#include <QTest>

#include <map>
#include <optional>
#include <utility>

using namespace runtime;

namespace {

// Drives the two-step rename, the temporary names and the leftover restore against fakes, and
// compares the moves asked for, the waits, the error number and the record's log with tables of
// expected values. A rename test gives TwoStepRename a ScriptedSteps and sometimes a MemoryRecord;
// the run moves the item to a temporary name and from there to the new one. A TemporaryNameRoom
// used for two runs carries what the first learned about name lengths into the second. The last
// tests parse names directly and restore leftovers in a FakeFolder. The process number is fixed so
// that expected names can be spelled out, as in namesmith-renaming-4242-00-ReadMe.
constexpr qint64 ProcessId = 4242;

// The scripted answers, as codes no platform gives, so that only answerOf tells them apart.
enum Code : int
{
    // Also the answer of an exhausted script, so an empty list of results means that both steps
    // succeed.
    Ok = 0,
    Taken = 9001,
    TooLong = 9002,
    Refused = 9003,
};

// Answers each move with the next scripted code (Ok once the script is used up) and records
// the moves. Lengths are UTF-8 bytes or UTF-16 code units, as the platform under test counts.
class ScriptedSteps : public TwoStepSteps
{
public:
    // A script is used up as it is read, so a test that makes two renames with one object lists
    // the answers of the first and lets the second run into the Ok that follows.
    explicit ScriptedSteps(QList<int> results, bool bytes = false)
        : m_results(std::move(results)), m_bytes(bytes)
    {
    }

    int move(const QString &from, const QString &to) override
    {
        // Logged before the answer is looked up, so refused moves are in the list too. The tests
        // rely on this to count attempts, not just successes.
        m_calls.append(from + QStringLiteral(" -> ") + to);
        return m_results.isEmpty() ? Ok : m_results.takeFirst();
    }
    StepAnswer answerOf(int error) const override
    {
        switch (error) {
        case Ok:
            return StepAnswer::Done;
        case Taken:
            return StepAnswer::Taken;
        case TooLong:
            return StepAnswer::TooLong;
        // Refused lands here, as would a code the script never names, so it takes the path of a
        // plain failure: no further slot and no shorter name is tried.
        default:
            return StepAnswer::Failed;
        }
    }
    qsizetype lengthOf(QStringView name) const override
    {
        // The unit decides where a name is cut: 150 letters of two bytes are 300 by the first
        // count and 150 by the second.
        return m_bytes ? name.toUtf8().size() : name.size();
    }
    // One fixed answer for both names, asked before the first move: with true, the run has to end
    // with error 58 and an empty list of calls.
    bool isTakenByAnother(const QString &, const QString &) override { return m_takenByAnother; }

    void setTakenByAnother(bool taken) { m_takenByAnother = taken; }
    const QStringList &calls() const { return m_calls; }
    // The names the moves from oldName went to.
    QStringList triesFrom(const QString &oldName) const
    {
        // Put-back moves start from the temporary name and so do not match; what remains are the
        // first steps, one for each temporary name tried.
        QStringList tries;
        for (const QString &call : m_calls) {
            // The 4 is the length of the arrow with its two spaces. The arrow is part of the
            // match, so that an old name which merely begins another name is not taken for it.
            if (call.startsWith(oldName + QStringLiteral(" -> ")))
                tries.append(call.mid(oldName.size() + 4));
        }
        return tries;
    }

private:
    QList<int> m_results;
    bool m_bytes;
    bool m_takenByAnother = false;
    QStringList m_calls;
};

// Keeps its entries in memory, writes a log of the calls, and fails begin() on demand.
class MemoryRecord : public TwoStepRecord
{
public:
    void begin(const QString &folderPath, const QString &temporaryName, const QString &oldName,
               const QString &newName) override
    {
        // Logged ahead of the failure below, so a begin that failed still shows in the log, while
        // no entry is made for it.
        m_log.append(
            QStringLiteral("begin %1 %2 %3 %4").arg(folderPath, temporaryName, oldName, newName));
        if (m_failBegin)
            throw RuntimeError(errors::DiskFull, QStringLiteral("the record's disk is full"));
        // The key is folder and temporary name together, as the same temporary name can exist in
        // two folders. A second begin with the same key replaces the old name.
        m_entries[{folderPath, temporaryName}] = oldName;
    }
    void end(const QString &folderPath, const QString &temporaryName) override
    {
        m_log.append(QStringLiteral("end %1 %2").arg(folderPath, temporaryName));
        // Erasing a key that is not there does nothing, so an end without an entry shows in the
        // log alone.
        m_entries.erase({folderPath, temporaryName});
    }
    std::optional<QString> recordedOldName(const QString &folderPath,
                                           const QString &temporaryName) override
    {
        const auto found = m_entries.find({folderPath, temporaryName});
        if (found == m_entries.end())
            return std::nullopt;
        return found->second;
    }

    void setFailBegin(bool fail) { m_failBegin = fail; }
    // Plants an entry as an earlier run would have left it, past the log and past the failure
    // switch, so that neither disturbs what a test then checks.
    void put(const QString &folderPath, const QString &temporaryName, const QString &oldName)
    {
        m_entries[{folderPath, temporaryName}] = oldName;
    }
    const QStringList &log() const { return m_log; }
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    std::map<std::pair<QString, QString>, QString> m_entries;
    QStringList m_log;
    bool m_failBegin = false;
};

TemporaryNameRoom roomOf(qsizetype reportedLimit)
{
    // Sets the reported limit and leaves the other members at their defaults, the state of a
    // folder in which no name has been refused yet.
    TemporaryNameRoom room;
    room.reportedLimit = reportedLimit;
    return room;
}

// The part of a temporary name after the process: its slot, its mark and how many UTF-16 units
// of the old name it kept: "00-150" for a whole old name of 150 units in slot 0, "00+228" for a
// cut one.
QString shapeOf(const QString &temporaryName)
{
    // The search starts beyond the prefix, whose own dashes would otherwise be found first. In
    // namesmith-renaming-4242-00-ReadMe the dash after 4242 is at index 23, so the slot starts at
    // 24.
    const qsizetype slot = temporaryName.indexOf(u'-', qsizetype(sizeof TemporaryNamePrefix)) + 1;
    // Three units are the two slot digits and the mark. For the 33 units of
    // namesmith-renaming-4242-00-ReadMe, 33 - 24 - 3 leaves 6, and the shape is 00-6. A slot of
    // more than two digits would be misread here.
    return temporaryName.mid(slot, 3) + QString::number(temporaryName.size() - slot - 3);
}

QStringList shapesOf(const QStringList &names)
{
    QStringList shapes;
    for (const QString &name : names)
        shapes.append(shapeOf(name));
    return shapes;
}

// The error number a scripted refusal stands for on this platform.
int refusedNumber()
{
    // Asked of the same function that maps real system errors, since the number for an unknown
    // code is the platform's affair. Tables write -1 for it.
    return errorNumberFor(Refused, ErrorSubject::Item);
}

} // namespace

class TestTwoStepRename : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void temporaryNameStaysOfOneLength();
    void temporaryNameFitsTheLimit_data();
    void temporaryNameFitsTheLimit();
    void temporaryNameLength_data();
    void temporaryNameLength();
    void record_data();
    void record();
    void recordFolderPath_data();
    void recordFolderPath();
    void temporaryNameReadBack_data();
    void temporaryNameReadBack();
    void namesThatAreNoLeftovers_data();
    void namesThatAreNoLeftovers();
    void leftoverRestore_data();
    void leftoverRestore();
};

void TestTwoStepRename::steps_data()
{
    // The values of a row must follow in the order of these columns and have exactly their types.
    // That is why the error constants are cast to int in the rows.
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<bool>("takenByAnother");
    QTest::addColumn<QStringList>("expectedSteps");
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<int>("error"); // -1: the platform's number for the scripted refusal
    QTest::addColumn<QStringList>("descriptionHolds");

    const QString temp0 = "namesmith-renaming-4242-00-ReadMe";
    const QString temp1 = "namesmith-renaming-4242-01-ReadMe";
    const QString toTemp = "ReadMe -> " + temp0;
    const QString toNew = temp0 + " -> README";
    const QString putBack = temp0 + " -> ReadMe";
    // The empty script answers Ok twice: once for the move to the temporary name, once for the
    // move to the new one.
    QTest::newRow("both steps succeed") << QList<int>{} << false << QStringList{toTemp, toNew}
                                        << QList<int>{} << 0 << QStringList{};
    // The first move is answered Taken, so slot 00 is given up and slot 01 tried with the same old
    // name; the two moves after that find the script empty and succeed.
    QTest::newRow("taken temporary name: the next slot")
        << QList<int>{Taken} << false
        << QStringList{toTemp, "ReadMe -> " + temp1, temp1 + " -> README"} << QList<int>{} << 0
        << QStringList{};
    QTest::newRow("first step refused: nothing else is tried")
        << QList<int>{Refused} << false << QStringList{toTemp} << QList<int>{} << -1
        << QStringList{"Cannot rename", "ReadMe", "README"};
    QTest::newRow("another item answers to the new name: 58, nothing moved")
        << QList<int>{} << true << QStringList{} << QList<int>{} << int(errors::FileAlreadyExists)
        << QStringList{"another item already bears that name"};
    // The put-back is the third move, beyond the script, and succeeds. The caller still gets error
    // 58, because the item bears its old name again and not the new one.
    QTest::newRow("second step finds another item: put back, 58")
        << QList<int>{Ok, Taken} << false << QStringList{toTemp, toNew, putBack} << QList<int>{}
        << int(errors::FileAlreadyExists) << QStringList{"another item already bears that name"};
    QTest::newRow("second step refused: put back, its own error")
        << QList<int>{Ok, Refused} << false << QStringList{toTemp, toNew, putBack} << QList<int>{}
        << -1 << QStringList{"README"};
    // The folder refuses names shorter than it tells: half as much of the old name each time.
    QTest::newRow("temporary name too long: a shorter one")
        << QList<int>{TooLong} << false
        << QStringList{toTemp, "ReadMe -> namesmith-renaming-4242-00+Rea",
                       "namesmith-renaming-4242-00+Rea -> README"}
        << QList<int>{} << 0 << QStringList{};
    // The part kept of ReadMe is halved from 6 units to 3, to 1 and to 0, which makes four
    // attempts. With nothing left to drop, the refusal itself is reported, and no put-back is
    // needed because the item never moved.
    QTest::newRow("too long even without the old name: its error, nothing moved")
        << QList<int>{TooLong, TooLong, TooLong, TooLong} << false
        << QStringList{toTemp, "ReadMe -> namesmith-renaming-4242-00+Rea",
                       "ReadMe -> namesmith-renaming-4242-00+R",
                       "ReadMe -> namesmith-renaming-4242-00+"}
        << QList<int>{} << int(errorNumberFor(TooLong, ErrorSubject::Item))
        << QStringList{"Cannot rename"};
    // Too long is answered with a shorter name just for the temporary name. The new name is the
    // user's and cannot be cut, so here the same code undoes the first step.
    QTest::newRow("new name too long: put back")
        << QList<int>{Ok, TooLong} << false << QStringList{toTemp, toNew, putBack} << QList<int>{}
        << int(errorNumberFor(TooLong, ErrorSubject::Item)) << QStringList{"README"};
    // A plain refusal is not expected to pass, unlike a taken name, so the put-back is tried once
    // and the list of waits stays empty. The message has to tell both names, or the user could not
    // find the item.
    QTest::newRow("put back refused: left, the error names both names, no wait")
        << QList<int>{Ok, Refused, Refused} << false << QStringList{toTemp, toNew, putBack}
        << QList<int>{} << -1
        << QStringList{"could not get its old name \"dir", "ReadMe\" back", "now named \"dir",
                       temp0 + "\""};
    // Another program made the old name after the first step and lets it go again.
    QTest::newRow("old name taken for a moment: the put-back waits and gets it")
        << QList<int>{Ok, Taken, Taken, Taken} << false
        << QStringList{toTemp, toNew, putBack, putBack, putBack} << QList<int>{1, 1}
        << int(errors::FileAlreadyExists) << QStringList{"another item already bears that name"};
    // Asked every millisecond at first, then less and less often, a second in all.
    QList<int> denseThenSparse(20, 1);
    // The sum is a thousand milliseconds: 20 single ones, 510 from the doubling steps 2 to 256,
    // and 470 to fill the second. Changing one step means changing the last one with it.
    denseThenSparse << 2 << 4 << 8 << 16 << 32 << 64 << 128 << 256 << 470;
    QList<int> takenForGood{Ok, Taken};
    QStringList putBackForGood{toTemp, toNew};
    // One round more than there are waits: 29 waits lie between 30 put-backs, the last of which is
    // not followed by a wait. Each round adds the refusal and the call it answers.
    for (qsizetype i = 0; i <= denseThenSparse.size(); ++i) {
        takenForGood.append(Taken);
        putBackForGood.append(putBack);
    }
    QTest::newRow("old name taken for good: a bounded wait, then left under both names")
        << takenForGood << false << putBackForGood << denseThenSparse
        << int(errors::FileAlreadyExists)
        << QStringList{"another item has taken it", "ReadMe\" back", temp0 + "\""};
    QList<int> allTaken;
    // Exactly as many refusals as there are slots. One move more would find the script empty and
    // succeed, so a run that tries too many slots does not end in the expected error.
    for (int slot = 0; slot < TwoStepRename::Slots; ++slot)
        allTaken.append(Taken);
    // The expected steps are left empty here since steps() checks just their number for this row.
    QTest::newRow("every temporary name taken: 75, nothing moved")
        << allTaken << false << QStringList() << QList<int>{} << int(errors::PathFileAccessError)
        << QStringList{"no temporary name in its folder is free"};
}

void TestTwoStepRename::steps()
{
    QFETCH(QList<int>, results);
    QFETCH(bool, takenByAnother);
    QFETCH(QStringList, expectedSteps);
    QFETCH(QList<int>, waits);
    QFETCH(int, error);
    QFETCH(QStringList, descriptionHolds);

    ScriptedSteps script(results);
    script.setTakenByAnother(takenByAnother);
    QList<int> waited;
    // No record is given, and the wait is replaced by one that notes its length, so the row that
    // waits a whole second takes no time.
    const TwoStepRename rename(ProcessId, nullptr,
                               [&waited](int milliseconds) { waited.append(milliseconds); });
    TemporaryNameRoom room = roomOf(255);
    const std::optional<RuntimeError> failure = errorOf([&] {
        // The moves use the bare names, while the last two texts, with their folder, are what
        // error messages show. That is why the table looks for \"dir in a message and for plain
        // ReadMe in a move.
        rename.run(script, QStringLiteral("ReadMe"), QStringLiteral("README"),
                   QStringLiteral("dir/ReadMe"), QStringLiteral("dir/README"), room);
    });
    // An empty list of expected steps has two meanings. With a short script it says that nothing
    // may be moved and is compared as it stands; with a script as long as the number of slots, the
    // number of attempts is checked instead.
    if (!expectedSteps.isEmpty() || results.size() < TwoStepRename::Slots)
        QCOMPARE(script.calls(), expectedSteps);
    else
        QCOMPARE(script.calls().size(), qsizetype(TwoStepRename::Slots));
    QCOMPARE(waited, waits);
    // Zero stands for no error, and -1 is replaced here by the platform's number for the scripted
    // refusal.
    QCOMPARE(failure ? failure->number() : 0, error == -1 ? refusedNumber() : error);
    for (const QString &part : descriptionHolds) {
        QVERIFY2(failure && failure->description().contains(part),
                 qPrintable(failure ? failure->description() : QStringLiteral("no error")));
    }
}

// However many renames a run makes, each temporary name starts alike: no count grows with
// the run and makes later names longer, to be cut where earlier ones were whole.
void TestTwoStepRename::temporaryNameStaysOfOneLength()
{
    ScriptedSteps script({});
    const TwoStepRename rename(ProcessId);
    TemporaryNameRoom room = roomOf(255);
    // 150 runs go past 99, where a running count of two digits would gain a third and lengthen the
    // name.
    for (int i = 0; i < 150; ++i) {
        rename.run(script, QStringLiteral("ReadMe"), QStringLiteral("README"), QString(), QString(),
                   room);
    }
    const QStringList tries = script.triesFrom(QStringLiteral("ReadMe"));
    // One attempt for each run: the slot is free again once a rename is done, so no run has to
    // move on to the next.
    QCOMPARE(tries.size(), qsizetype(150));
    QCOMPARE(tries.first(), QStringLiteral("namesmith-renaming-4242-00-ReadMe"));
    QCOMPARE(tries.last(), tries.first());
}

void TestTwoStepRename::temporaryNameFitsTheLimit_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<bool>("bytes"); // the limit counts UTF-8 bytes, else UTF-16 code units
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    // Both heads are 27 units of ASCII, so they take 27 of a limit in bytes as well as in units.
    // The last character tells a whole old name, with a dash, from a cut one, with a plus.
    const QString head = "namesmith-renaming-4242-07-";
    const QString cutHead = "namesmith-renaming-4242-07+";
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QString eAcute = QString::fromUtf8("\xC3\xA9");
    QTest::newRow("short name kept whole")
        << QString("ReadMe.txt") << true << 255 << head + "ReadMe.txt";
    // 255 less the head leaves 228 letters of the 255.
    QTest::newRow("long ASCII name cut at the limit")
        << QString(255, u'a') << true << 255 << cutHead + QString(255 - head.size(), u'a');
    // 27 units of head leave 228 bytes: the cut must not split a two-byte letter.
    QTest::newRow("bytes: cut before a letter, not inside it")
        << eAcute.repeated(120) << true << 255 << cutHead + eAcute.repeated(114);
    // Each of these characters takes two units, so 120 of them are 240 and too many for the 228
    // left; 114 fit. Half a pair at the end would be no valid text.
    QTest::newRow("units: cut before a surrogate pair, not inside it")
        << pair.repeated(120) << false << 255 << cutHead + pair.repeated(114);
    // Such a name has to survive decoding and encoding byte for byte, so that 228 of its 240 bytes
    // are kept and still name the same beginning.
    QTest::newRow("bytes: undecodable bytes are cut like any bytes")
        << decodeName(QByteArray(240, '\xE9')) << true << 255
        << cutHead + decodeName(QByteArray(255 - head.size(), '\xE9'));
    // Counted in units the name needs 27 + 150 = 177 and fits; counted in bytes it would need 327
    // and be cut.
    QTest::newRow("units: a name of 300 bytes in 150 units is whole")
        << QString::fromUtf8("\xD0\x96").repeated(150) << false << 255
        << head + QString::fromUtf8("\xD0\x96").repeated(150);
    QTest::newRow("a folder's smaller limit is kept")
        << QString(200, u'b') << true << 143 << cutHead + QString(143 - head.size(), u'b');
    // The head cannot be shortened without losing the process and the slot, so the result is 27
    // long in spite of the limit of 10. It is then up to the folder to refuse it.
    QTest::newRow("a limit smaller than the head keeps none of the name")
        << QString("ReadMe") << true << 10 << cutHead;
}

void TestTwoStepRename::temporaryNameFitsTheLimit()
{
    QFETCH(QString, original);
    QFETCH(bool, bytes);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    const auto lengthOf = [bytes](QStringView name) {
        // Measured with encodeName because one row holds undecodable bytes, which must count as
        // the bytes they came from.
        return bytes ? encodeName(name).size() : name.size();
    };
    // Slot 7 is written as 07: the slot is padded to two digits, which keeps the head at one
    // length.
    const QString name = TwoStepRename::temporaryName(ProcessId, 7, original, limit, lengthOf);
    QCOMPARE(name, expected);
    // The second operand admits the row whose limit is smaller than the head: there the bound is
    // 27 and not 10.
    QVERIFY(lengthOf(name) <= std::max<qsizetype>(limit, lengthOf(expected)));
    // What the name tells is what went into it.
    const auto leftover = parseTemporaryName(name);
    QVERIFY(leftover);
    QCOMPARE(leftover->processId, ProcessId);
    // Holds for a cut name too, as the cut drops from the end; a name cut to nothing passes as the
    // empty beginning.
    QVERIFY(original.startsWith(leftover->originalName));
    // The mark must agree with what really happened, since the restore trusts a whole mark and
    // asks the record for the rest after a cut one.
    QCOMPARE(leftover->mayBeCutShort, leftover->originalName != original);
}

// Two renames in one folder, one room, lengths in bytes: what the first rename's folder
// refused, the second does not try again; what it would take, the second still tries,
// whichever length it counts.
void TestTwoStepRename::temporaryNameLength_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QList<int>>("results"); // of the first rename's steps; then all succeed
    QTest::addColumn<QStringList>("firstTries");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QStringList>("secondTries");

    const QString zhe300 = QString::fromUtf8("\xD0\x96").repeated(150); // 300 bytes, 150 units
    const QString ascii250(250, u'a');
    const QString ascii240(240, u'b');
    // The reported limit is 255: 228 bytes of the old name beside the head of 27.
    QTest::newRow("a name over the reported limit is tried whole first")
        << zhe300 << QList<int>{} << QStringList{"00-150"} << zhe300 << QStringList{"00-150"};
    QTest::newRow("whole refused: cut to the reported limit, and so at once the next time")
        << ascii250 << QList<int>{TooLong} << QStringList{"00-250", "00+228"} << ascii250
        << QStringList{"00+228"};
    QTest::newRow("a longer name than one refused is cut at once as well")
        << ascii240 << QList<int>{TooLong} << QStringList{"00-240", "00+228"} << ascii250
        << QStringList{"00+228"};
    // The second refusal halves 228 to 114, and that works. The next rename begins at 114 and is
    // spared both refusals.
    QTest::newRow("the reported limit refused too: the next starts from the cut that worked")
        << ascii250 << QList<int>{TooLong, TooLong} << QStringList{"00-250", "00+228", "00+114"}
        << ascii250 << QStringList{"00+114"};
    // Longer in bytes, shorter in UTF-16 units: exFAT would take it whole.
    QTest::newRow("a name shorter in units than one refused is tried whole")
        << ascii240 << QList<int>{TooLong} << QStringList{"00-240", "00+228"} << zhe300
        << QStringList{"00-150"};
    // 200 letters and the head are 227 bytes, below the reported limit, so the refusal of 250 says
    // nothing against them.
    QTest::newRow("a shorter name than one refused is tried whole")
        << ascii250 << QList<int>{TooLong} << QStringList{"00-250", "00+228"} << QString(200, u'c')
        << QStringList{"00-200"};
}

void TestTwoStepRename::temporaryNameLength()
{
    QFETCH(QString, firstName);
    QFETCH(QList<int>, results);
    QFETCH(QStringList, firstTries);
    QFETCH(QString, secondName);
    QFETCH(QStringList, secondTries);

    // Lengths count as UTF-8 bytes here, which is what sets the two-byte names apart from the
    // ASCII ones.
    ScriptedSteps script(results, true);
    const TwoStepRename rename(ProcessId);
    // One room for both runs: with a fresh one for the second, the refused lengths would be
    // forgotten and tried again.
    TemporaryNameRoom room = roomOf(255);
    QVERIFY_THROWS_NO_EXCEPTION(
        rename.run(script, firstName, QStringLiteral("First"), QString(), QString(), room));
    QCOMPARE(shapesOf(script.triesFrom(firstName)), firstTries);
    // Several rows use one name twice, and the calls of both runs are in one list. The count taken
    // here lets the check below skip the attempts of the first run.
    const qsizetype before = script.triesFrom(secondName).size();
    QVERIFY_THROWS_NO_EXCEPTION(
        rename.run(script, secondName, QStringLiteral("Second"), QString(), QString(), room));
    QCOMPARE(shapesOf(script.triesFrom(secondName).mid(before)), secondTries);
}

// The record holds each rename's whole old name from before its first step until the item has
// left its temporary name; where the item stays there, so does the entry.
void TestTwoStepRename::record_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<bool>("failBegin");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("entriesLeft");

    const QString temp = "namesmith-renaming-4242-00-ReadMe";
    const QString begin = "begin dir " + temp + " ReadMe README";
    const QString end = "end dir " + temp;
    QTest::newRow("done: begun, then ended")
        << QString("ReadMe") << QList<int>{} << false << QStringList{begin, end} << 0 << 0;
    QTest::newRow("first step refused: ended")
        << QString("ReadMe") << QList<int>{Refused} << false << QStringList{begin, end} << -1 << 0;
    // The entry of a slot that turned out to be taken has to go before the next begins, or the
    // record would claim another item's temporary name for this rename.
    QTest::newRow("taken temporary name: the next one is begun")
        << QString("ReadMe") << QList<int>{Taken} << false
        << QStringList{begin, end, "begin dir namesmith-renaming-4242-01-ReadMe ReadMe README",
                       "end dir namesmith-renaming-4242-01-ReadMe"}
        << 0 << 0;
    QTest::newRow("put back: ended") << QString("ReadMe") << QList<int>{Ok, Refused} << false
                                     << QStringList{begin, end} << -1 << 0;
    // Both the second step and the put-back are refused, so the item stays under its temporary
    // name. There is no end in the log, and the entry is kept for a later restore.
    QTest::newRow("left under the temporary name: the entry stays")
        << QString("ReadMe") << QList<int>{Ok, Refused, Refused} << false << QStringList{begin}
        << -1 << 1;
    // The temporary name holds the whole old name, so a restore can do without the record, and its
    // failure is no reason to stop. No end follows a begin that failed.
    QTest::newRow("record cannot be written, whole name: the rename goes on")
        << QString("ReadMe") << QList<int>{} << true << QStringList{begin} << 0 << 0;
    // The whole try is refused as too long; the cut one would need the record.
    QTest::newRow("record cannot be written, name cut: nothing moved, its error")
        << QString("ReadMe") << QList<int>{TooLong} << true
        << QStringList{begin, "begin dir namesmith-renaming-4242-00+Rea ReadMe README"}
        << int(errors::DiskFull) << 0;
}

void TestTwoStepRename::record()
{
    QFETCH(QString, oldName);
    QFETCH(QList<int>, results);
    QFETCH(bool, failBegin);
    QFETCH(QStringList, log);
    QFETCH(int, error);
    QFETCH(int, entriesLeft);

    ScriptedSteps script(results);
    MemoryRecord record;
    record.setFailBegin(failBegin);
    // The wait does nothing; the failing rows here end in a plain refusal, so its length does not
    // matter.
    const TwoStepRename rename(ProcessId, &record, [](int) {});
    TemporaryNameRoom room = roomOf(255);
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run(script, oldName, QStringLiteral("README"), "dir/" + oldName,
                   QStringLiteral("dir/README"), room);
    });
    QCOMPARE(record.log(), log);
    QCOMPARE(failure ? failure->number() : 0, error == -1 ? refusedNumber() : error);
    QCOMPARE(record.size(), qsizetype(entriesLeft));
    if (failBegin && failure) {
        QVERIFY2(failure->description().contains("the record's disk is full"),
                 qPrintable(failure->description()));
        // The one move is the try with the whole name, answered as too long. The cut name was
        // begun but not moved to, because without an entry the rest of the old name would be lost.
        QCOMPARE(script.calls().size(), qsizetype(1));
    }
}

// The record knows each folder by one full path, however the rename named it, so that the
// restore, which may name it otherwise, finds the entry.
void TestTwoStepRename::recordFolderPath_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("folder"); // empty: the working directory
    // The working directory is not known when the table is written, so an empty folder stands for
    // it and is replaced in the test.
    QTest::newRow("bare name: the working directory") << "ReadMe" << QString();
    QTest::newRow("full path") << "/data/photos/ReadMe"
                               << "/data/photos";
    // A root keeps its slash, whereas the folder of the full path above loses it; without the
    // slash, C: would not name the drive's root.
    QTest::newRow("in the root") << "/ReadMe"
                                 << "/";
    QTest::newRow("in a drive's root") << "C:/ReadMe"
                                       << "C:/";
}

void TestTwoStepRename::recordFolderPath()
{
    QFETCH(QString, oldText);
    QFETCH(QString, folder);
    const QString expected = folder.isEmpty() ? currentWorkingDirectory() : folder;
    ScriptedSteps script({});
    MemoryRecord record;
    const TwoStepRename rename(ProcessId, &record);
    TemporaryNameRoom room = roomOf(255);
    // The new text is in upper case throughout, its folder included. The log must still show the
    // folder as the old text spells it.
    rename.run(script, QStringLiteral("ReadMe"), QStringLiteral("README"), oldText,
               oldText.toUpper(), room);
    // One begin and one end: the rename succeeds at the first slot.
    QCOMPARE(record.log().size(), qsizetype(2));
    QVERIFY2(record.log().first().startsWith("begin " + expected + " namesmith-renaming-"),
             qPrintable(record.log().first()));
    // The namespace is spelled out because the test method of the same name hides the function. A
    // bare name has no slash, so lastIndexOf gives -1, the part taken is 0 long, and the empty
    // text has to come back as the working directory.
    QCOMPARE(runtime::recordFolderPath(QStringView(oldText).left(oldText.lastIndexOf(u'/') + 1)),
             expected);
}

void TestTwoStepRename::temporaryNameReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("processId");
    QTest::addColumn<QString>("originalName");
    QTest::addColumn<bool>("mayBeCutShort");

    QTest::newRow("short name") << "namesmith-renaming-4242-00-IMG_0029.JPG" << ProcessId
                                << "IMG_0029.JPG" << false;
    // The first dash or plus after the slot digits is the mark; those that follow belong to the
    // old name, so the plus in it does not make it a cut one.
    QTest::newRow("dashes, digits and a plus")
        << "namesmith-renaming-1-07-2024-05-01+12" << qint64(1) << "2024-05-01+12" << false;
    // A whole-mark says the name is whole, however long: 252 to 255 bytes too.
    QTest::newRow("a whole name that fills the limit")
        << "namesmith-renaming-4242-00-" + QString(255 - 27, u'a') << ProcessId
        << QString(255 - 27, u'a') << false;
    // The slot may have more than two digits when read, though names are made with two.
    QTest::newRow("the counter of a longer run")
        << "namesmith-renaming-4242-1234-ReadMe" << ProcessId << "ReadMe" << false;
    QTest::newRow("cut name") << "namesmith-renaming-4242-00+Long" << ProcessId << "Long" << true;
    // Nothing after a plus is valid, as a cut can leave nothing, while nothing after a dash is
    // refused by the table further down.
    QTest::newRow("name cut to nothing")
        << "namesmith-renaming-4242-00+" << ProcessId << QString() << true;
}

void TestTwoStepRename::temporaryNameReadBack()
{
    QFETCH(QString, name);
    QFETCH(qint64, processId);
    QFETCH(QString, originalName);
    QFETCH(bool, mayBeCutShort);
    const auto leftover = parseTemporaryName(name);
    QVERIFY(leftover);
    QCOMPARE(leftover->processId, processId);
    QCOMPARE(leftover->originalName, originalName);
    QCOMPARE(leftover->mayBeCutShort, mayBeCutShort);
    // The bytes read the same.
    const auto bytes = parseTemporaryName(encodeName(name));
    QVERIFY(bytes);
    QCOMPARE(decodeName(bytes->originalName), originalName);
}

// Names planted to look like leftovers: restored, they would make a visible item hidden, a
// temporary name converted, or the program's own file renamed.
void TestTwoStepRename::namesThatAreNoLeftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "ReadMe.txt";
    // The prefix is compared with case, so a name that was merely raised to upper case is not
    // taken for a leftover.
    QTest::newRow("prefix in other case") << "NAMESMITH-RENAMING-12-00-ReadMe";
    QTest::newRow("no slot") << "namesmith-renaming-12-ReadMe";
    QTest::newRow("letters for the process") << "namesmith-renaming-ab-00-ReadMe";
    QTest::newRow("no old name") << "namesmith-renaming-12-00-";
    QTest::newRow("neither mark after the slot") << "namesmith-renaming-12-00=ReadMe";
    QTest::newRow("the folder itself as old name") << "namesmith-renaming-12-00-.";
    QTest::newRow("parent folder as old name") << "namesmith-renaming-12-00-..";
    // Twenty digits are beyond the largest qint64, which has 19, so the number must be refused and
    // not wrapped to some other process.
    QTest::newRow("process number too big") << "namesmith-renaming-99999999999999999999-0-ReadMe";
    QTest::newRow("a temporary name as old name")
        << "namesmith-renaming-3-0-namesmith-renaming-4-0-Inner.TXT";
    // The part after the plus is just the prefix, with no process or slot, and is refused all the
    // same: completed from the record, it could become a temporary name.
    QTest::newRow("a cut temporary name as old name")
        << "namesmith-renaming-3-0+namesmith-renaming-";
    QTest::newRow("the program's file") << "namesmith-renaming-2-0-RENFOLD.EXE";
    QTest::newRow("the program's file in mixed case") << "namesmith-renaming-2-0-RenFold.exe";
}

void TestTwoStepRename::namesThatAreNoLeftovers()
{
    QFETCH(QString, name);
    QVERIFY(!parseTemporaryName(name));
    QVERIFY(!parseTemporaryName(encodeName(name)));
}

namespace {

// The steps of a leftover's restore, with a folder held as a list of names.
struct FakeFolder
{
    QStringList names;
    QStringList log;
    bool anotherInstance = false;
    QString ownExecutable;

    // The steps hold a pointer to this folder, so it must outlive them and stay where it is.
    // Changes to its members after this call are seen by the steps.
    LeftoverSteps steps(TwoStepRecord *record)
    {
        LeftoverSteps steps;
        steps.parse = [](const RenameTarget &target) {
            return parseTemporaryName(target.oldName.toString());
        };
        steps.mayBeAnotherInstance = [this](qint64) { return anotherInstance; };
        steps.restore = [this](const RenameTarget &target, const QString &restoredPath,
                               const QString &action) {
            log.append(QStringLiteral("restore %1 %2").arg(target.oldName, restoredPath));
            // Refuses a taken name as a real folder must, before the list is touched, so a failed
            // restore leaves the names as they were.
            if (names.contains(restoredPath))
                throw RuntimeError(errors::FileAlreadyExists, action);
            // The old name must be in the list: for a missing one indexOf gives -1, which replace
            // does not accept.
            names.replace(names.indexOf(target.oldName.toString()), restoredPath);
        };
        // The second half of a restore: after the old name is back, the converted name replaces
        // it. Unlike the step above, it does not look whether the new name is taken.
        steps.renameItem = [this](const QString &oldPath, const QString &newPath) {
            log.append(QStringLiteral("rename %1 %2").arg(oldPath, newPath));
            names.replace(names.indexOf(oldPath), newPath);
        };
        steps.isOwnExecutable = [this](const QString &name) { return name == ownExecutable; };
        steps.record = record;
        return steps;
    }
};

} // namespace

void TestTwoStepRename::leftoverRestore_data()
{
    QTest::addColumn<QString>("leftover");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("recorded"); // the record's old name for it; empty: none
    QTest::addColumn<bool>("taken");       // true when renameLeftover took the rename
    QTest::addColumn<QStringList>("namesAfter");
    QTest::addColumn<int>("error");

    const QString gone = "namesmith-renaming-77-00-";
    const QString cut = "namesmith-renaming-77-00+";
    QTest::newRow("whole: old name back, then lowered")
        << gone + "IMG_0029.JPG" << gone + "img_0029.jpg" << QString() << true
        << QStringList{"img_0029.jpg"} << 0;
    // The record says Other, but a whole name in the temporary name needs no completing and wins.
    // The new name arrives with the entire temporary name raised, of which only README may remain.
    QTest::newRow("whole, and the record knows it too: the name in the temporary name")
        << gone + "ReadMe" << gone.toUpper() + "README"
        << "Other" << true << QStringList{"README"} << 0;
    QTest::newRow("cut, without a record entry: 75, left alone")
        << cut + "Long" << cut.toUpper() + "LONG" << QString() << true << QStringList{cut + "Long"}
        << int(errors::PathFileAccessError);
    // The recorded name begins with the Long that was kept, so it is accepted, put back and then
    // raised as a whole, not just in the part the temporary name showed.
    QTest::newRow("cut: the whole name from the record, then raised")
        << cut + "Long" << cut.toUpper() + "LONG"
        << "Longer name.txt" << true << QStringList{"LONGER NAME.TXT"} << 0;
    // Here the raw new name differs from the leftover in the kept part alone; the lowering must
    // still reach the .TXT known only to the record.
    QTest::newRow("cut: the whole name from the record, then lowered")
        << cut + "Long" << cut + "long"
        << "Longer Name.TXT" << true << QStringList{"longer name.txt"} << 0;
    QTest::newRow("cut: a record entry that does not go on from the cut is not taken")
        << cut + "Long" << cut + "long"
        << "Other name" << true << QStringList{cut + "Long"} << int(errors::PathFileAccessError);
    // The entry does begin with Long, so the comparison with the kept part would let it pass; the
    // separators in it are what must rule it out.
    QTest::newRow("cut: a record entry that leaves the folder is not taken")
        << cut + "Long" << cut + "long"
        << "Long/../../x" << true << QStringList{cut + "Long"} << int(errors::PathFileAccessError);
    // The old name inside is the program's own, so renameLeftover has to return false without an
    // error and without a step, and leave the item to the ordinary rename.
    QTest::newRow("the program's own file: an ordinary name")
        << gone + "Namesmith" << gone + "namesmith" << QString() << false
        << QStringList{gone + "Namesmith"} << 0;
}

void TestTwoStepRename::leftoverRestore()
{
    QFETCH(QString, leftover);
    QFETCH(QString, newName);
    QFETCH(QString, recorded);
    QFETCH(bool, taken);
    QFETCH(QStringList, namesAfter);
    QFETCH(int, error);

    FakeFolder folder;
    folder.names = {leftover};
    folder.ownExecutable = QStringLiteral("Namesmith");
    MemoryRecord record;
    // The leftover is given as a bare name, so its entry has to be stored under the working
    // directory to be found.
    const QString here = currentWorkingDirectory();
    if (!recorded.isEmpty())
        record.put(here, leftover, recorded);
    const LeftoverSteps steps = folder.steps(&record);
    bool result = false;
    const std::optional<RuntimeError> failure =
        errorOf([&] { result = renameLeftover(leftover, newName, steps); });
    QCOMPARE(failure ? failure->number() : 0, error);
    // After an error the result was never assigned, so the value in the table counts just for the
    // rows that succeed.
    if (!failure)
        QCOMPARE(result, taken);
    QCOMPARE(folder.names, namesAfter);
    // A restored item's entry is done with.
    if (!failure && taken)
        QVERIFY(!record.recordedOldName(here, leftover));
}

// No application object is created: the fakes need no event loop, and the waits of the rename are
// replaced where a row would wait.
QTEST_APPLESS_MAIN(TestTwoStepRename)
#include "tst_twosteprename.moc"
