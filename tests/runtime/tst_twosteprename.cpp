// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/noreplacerename.h"
#include "runtime/posix/twosteprename.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/exfatmount.h"
#include "support/tempfolder.h"

#include <QTest>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace runtime;
using runtime::posix::TemporaryNameRoom;
using runtime::posix::TwoStepRename;

namespace {

constexpr qint64 ProcessId = 4242;

struct StepCall
{
    QByteArray from;
    QByteArray to;
};

// Answers each step with the next scripted errno (0 once the script is used up) and records
// the calls.
class ScriptedSteps
{
public:
    explicit ScriptedSteps(QList<int> results) : m_results(std::move(results)) {}

    TwoStepRename::Step step()
    {
        return [this](const QByteArray &from, const QByteArray &to) {
            m_calls.append({from, to});
            return m_results.isEmpty() ? 0 : m_results.takeFirst();
        };
    }
    const QList<StepCall> &calls() const { return m_calls; }

private:
    QList<int> m_results;
    QList<StepCall> m_calls;
};

TemporaryNameRoom roomOf(qsizetype reportedLimit)
{
    TemporaryNameRoom room;
    room.reportedLimit = reportedLimit;
    return room;
}

// The temporary names a rename's first step tried, each as its mark and the number of bytes
// of the old name it kept: "-300" for a whole old name of 300 bytes, "+229" for a cut one.
QByteArrayList firstStepTries(const QList<StepCall> &calls, const QByteArray &oldPath)
{
    QByteArrayList tries;
    for (const StepCall &call : calls) {
        if (call.from != oldPath)
            continue;
        const QByteArray name = call.to.mid(call.to.lastIndexOf('/') + 1);
        const qsizetype head = name.indexOf(TwoStepRename::WholeMark,
                                            qsizetype(sizeof TwoStepRename::TemporaryPrefix)) +
                               1;
        const qsizetype whole = name.indexOf(TwoStepRename::WholeMark, head);
        const qsizetype cut = name.indexOf(TwoStepRename::CutMark, head);
        const qsizetype mark = whole >= 0 && (cut < 0 || whole < cut) ? whole : cut;
        tries.append(name.at(mark) + QByteArray::number(name.size() - mark - 1));
    }
    return tries;
}

QByteArray stepsText(const QList<StepCall> &calls)
{
    QByteArrayList steps;
    for (const StepCall &call : calls)
        steps.append(call.from + " -> " + call.to);
    return steps.join("; ");
}

} // namespace

class TestTwoStepRename : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void temporaryNameFitsTheLimit_data();
    void temporaryNameFitsTheLimit();
    void temporaryNameReadBack_data();
    void temporaryNameReadBack();
    void otherNamesAreNoTemporaryNames_data();
    void otherNamesAreNoTemporaryNames();
    void failedSecondStepPutsTheItemBackOnDisk();
    void temporaryNameLength_data();
    void temporaryNameLength();
    void temporaryNameLengthOnDisk_data();
    void temporaryNameLengthOnDisk();

    void initTestCase();
    void cleanupTestCase();

private:
    std::unique_ptr<ExfatMount> m_exfat;
};

void TestTwoStepRename::initTestCase()
{
    m_exfat = std::make_unique<ExfatMount>();
}

void TestTwoStepRename::cleanupTestCase()
{
    m_exfat.reset();
}

void TestTwoStepRename::steps_data()
{
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QByteArray>("expectedSteps");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("descriptionHolds");

    const QByteArray temp0 = "dir/namesmith-renaming-4242-0-ReadMe";
    const QByteArray temp1 = "dir/namesmith-renaming-4242-1-ReadMe";
    QTest::newRow("both steps succeed")
        << QList<int>{} << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README" << 0
        << QString();
    QTest::newRow("taken temporary name: the next counter")
        << QList<int>{EEXIST}
        << "dir/ReadMe -> " + temp0 + "; dir/ReadMe -> " + temp1 + "; " + temp1 + " -> dir/README"
        << 0 << QString();
    QTest::newRow("first step fails: nothing else is tried")
        << QList<int>{ENOENT} << "dir/ReadMe -> " + temp0 << int(errors::FileNotFound)
        << QStringLiteral("Cannot rename \"dir/ReadMe\" to \"dir/README\"");
    QTest::newRow("second step finds another item: put back, 58")
        << QList<int>{0, EEXIST}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README; " + temp0 + " -> dir/ReadMe"
        << int(errors::FileAlreadyExists) << QStringLiteral("another item already bears that name");
    QTest::newRow("second step refused: put back, its own error")
        << QList<int>{0, EACCES}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README; " + temp0 + " -> dir/ReadMe"
        << int(errors::PermissionDenied) << QStringLiteral("\"dir/README\"");
    // The folder refuses names shorter than it tells: half as much of the old name each time.
    QTest::newRow("temporary name too long: a shorter one")
        << QList<int>{ENAMETOOLONG}
        << "dir/ReadMe -> " + temp0 + "; dir/ReadMe -> dir/namesmith-renaming-4242-1+Rea; " +
               "dir/namesmith-renaming-4242-1+Rea -> dir/README"
        << 0 << QString();
    QTest::newRow("too long even without the old name: 52, nothing moved")
        << QList<int>{ENAMETOOLONG, ENAMETOOLONG, ENAMETOOLONG, ENAMETOOLONG}
        << "dir/ReadMe -> " + temp0 + "; dir/ReadMe -> dir/namesmith-renaming-4242-1+Rea; " +
               "dir/ReadMe -> dir/namesmith-renaming-4242-2+R; " +
               "dir/ReadMe -> dir/namesmith-renaming-4242-3+"
        << int(errors::BadFileName) << QStringLiteral("Cannot rename \"dir/ReadMe\"");
    QTest::newRow("new name too long: put back, 52")
        << QList<int>{0, ENAMETOOLONG}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README; " + temp0 + " -> dir/ReadMe"
        << int(errors::BadFileName) << QStringLiteral("\"dir/README\"");
    QTest::newRow("put back fails too: the error names the temporary name")
        << QList<int>{0, EIO, EROFS}
        << "dir/ReadMe -> " + temp0 + "; " + temp0 + " -> dir/README; " + temp0 + " -> dir/ReadMe"
        << int(errors::DiskNotReady) << QString::fromUtf8("\"" + temp0 + "\"");
}

void TestTwoStepRename::steps()
{
    QFETCH(QList<int>, results);
    QFETCH(QByteArray, expectedSteps);
    QFETCH(int, error);
    QFETCH(QString, descriptionHolds);

    ScriptedSteps script(results);
    TwoStepRename rename(script.step(), ProcessId);
    TemporaryNameRoom room = roomOf(NAME_MAX);
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run("dir/", "ReadMe", "README", QStringLiteral("dir/ReadMe"),
                   QStringLiteral("dir/README"), room);
    });
    QCOMPARE(stepsText(script.calls()), expectedSteps);
    QCOMPARE(failure ? failure->number() : 0, error);
    if (failure)
        QVERIFY2(failure->description().contains(descriptionHolds),
                 qPrintable(failure->description()));
}

void TestTwoStepRename::temporaryNameFitsTheLimit_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "namesmith-renaming-4242-7-";
    const QByteArray cutHead = "namesmith-renaming-4242-7+";
    QTest::newRow("short name kept whole")
        << QByteArray("ReadMe.txt") << NAME_MAX << head + "ReadMe.txt";
    QTest::newRow("long ASCII name cut at the limit")
        << QByteArray(NAME_MAX, 'a') << NAME_MAX
        << cutHead + QByteArray(NAME_MAX - head.size(), 'a');
    // 26 bytes of head leave 229, an odd number: the cut must not split a two-byte letter.
    QTest::newRow("long name cut before a letter, not inside it")
        << QByteArray("\xC3\xA9").repeated(120) << NAME_MAX
        << cutHead + QByteArray("\xC3\xA9").repeated(114);
    QTest::newRow("undecodable bytes are cut like any bytes")
        << QByteArray(240, '\xE9') << NAME_MAX
        << cutHead + QByteArray(NAME_MAX - head.size(), '\xE9');
    // No character is longer, so a cut name is never shorter than the limit less three bytes.
    QTest::newRow("a run of continuation bytes is cut at most three bytes back")
        << QByteArray(240, '\x80') << NAME_MAX
        << cutHead + QByteArray(NAME_MAX - head.size() - 3, '\x80');
    QTest::newRow("a name of exFAT's 765 bytes cut to the limit")
        << QByteArray("\xE2\x92\xB6").repeated(255) << NAME_MAX
        << cutHead + QByteArray("\xE2\x92\xB6").repeated(76);
    QTest::newRow("a folder's smaller limit is kept")
        << QByteArray(200, 'b') << 143 << cutHead + QByteArray(143 - head.size(), 'b');
    QTest::newRow("a limit smaller than the head keeps none of the name")
        << QByteArray("ReadMe") << 10 << cutHead;
}

void TestTwoStepRename::temporaryNameFitsTheLimit()
{
    QFETCH(QByteArray, original);
    QFETCH(int, limit);
    QFETCH(QByteArray, expected);
    const QByteArray name = TwoStepRename::temporaryName(ProcessId, 7, original, limit);
    QCOMPARE(name, expected);
    QVERIFY(name.size() <=
            std::max<qsizetype>(limit, QByteArray("namesmith-renaming-4242-7-").size()));
}

void TestTwoStepRename::temporaryNameReadBack_data()
{
    QTest::addColumn<qint64>("processId");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<bool>("mayBeCutShort");

    const qsizetype head = QByteArray("namesmith-renaming-4242-7-").size();
    QTest::newRow("short name") << ProcessId << QByteArray("IMG_0029.JPG") << NAME_MAX
                                << QByteArray("IMG_0029.JPG") << false;
    QTest::newRow("name that holds dashes, digits and a plus")
        << qint64(1) << QByteArray("2024-05-01+12") << NAME_MAX << QByteArray("2024-05-01+12")
        << false;
    QTest::newRow("longest name far enough from the limit")
        << ProcessId << QByteArray(NAME_MAX - head - 4, 'a') << NAME_MAX
        << QByteArray(NAME_MAX - head - 4, 'a') << false;
    // Names of earlier versions carry no mark when cut, so one that fills the limit counts as
    // possibly cut.
    // Where a folder takes more than NAME_MAX (exFAT counts UTF-16 units), the whole name is
    // kept: no cut ever went past NAME_MAX.
    QTest::newRow("whole name longer than NAME_MAX")
        << ProcessId << QByteArray("\xD0\x96").repeated(150) << 1000
        << QByteArray("\xD0\x96").repeated(150) << false;
    QTest::newRow("name that fills the limit")
        << ProcessId << QByteArray(NAME_MAX - head, 'a') << NAME_MAX
        << QByteArray(NAME_MAX - head, 'a') << true;
    QTest::newRow("cut name") << ProcessId << QByteArray(NAME_MAX, 'a') << NAME_MAX
                              << QByteArray(NAME_MAX - head, 'a') << true;
    QTest::newRow("cut name, three bytes short of the limit")
        << ProcessId << "ab" + QByteArray("\xF0\x9F\x98\x80").repeated(60) << NAME_MAX
        << "ab" + QByteArray("\xF0\x9F\x98\x80").repeated(56) << true;
    // A folder's smaller limit, or a shorter try after the kernel refused a name as too long,
    // cuts far below NAME_MAX: only the mark tells.
    QTest::newRow("name cut far below the limit")
        << ProcessId << QByteArray(200, 'b') << 143 << QByteArray(143 - head, 'b') << true;
    QTest::newRow("name cut to nothing")
        << ProcessId << QByteArray("ReadMe") << 10 << QByteArray() << true;
}

// Whatever temporaryName makes, its parts come back, and a cut name is never taken for whole.
void TestTwoStepRename::temporaryNameReadBack()
{
    QFETCH(qint64, processId);
    QFETCH(QByteArray, original);
    QFETCH(int, limit);
    QFETCH(QByteArray, readBack);
    QFETCH(bool, mayBeCutShort);

    const auto leftover = TwoStepRename::parseTemporaryName(
        TwoStepRename::temporaryName(processId, 7, original, limit));
    QVERIFY(leftover);
    QCOMPARE(leftover->processId, processId);
    QCOMPARE(leftover->originalName, readBack);
    QCOMPARE(leftover->mayBeCutShort, mayBeCutShort);
}

void TestTwoStepRename::otherNamesAreNoTemporaryNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain name") << QByteArray("ReadMe.txt");
    QTest::newRow("prefix in other case") << QByteArray("NAMESMITH-RENAMING-12-0-ReadMe");
    QTest::newRow("no counter") << QByteArray("namesmith-renaming-12-ReadMe");
    QTest::newRow("letters for the process") << QByteArray("namesmith-renaming-ab-0-ReadMe");
    QTest::newRow("no old name") << QByteArray("namesmith-renaming-12-0-");
    QTest::newRow("neither mark after the counter") << QByteArray("namesmith-renaming-12-0=ReadMe");
    QTest::newRow("parent folder as old name") << QByteArray("namesmith-renaming-12-0-..");
    QTest::newRow("process number too big")
        << QByteArray("namesmith-renaming-99999999999999999999-0-ReadMe");
}

void TestTwoStepRename::otherNamesAreNoTemporaryNames()
{
    QFETCH(QByteArray, name);
    QVERIFY(!TwoStepRename::parseTemporaryName(name));
}

// The same on a real folder: whatever fails after the first step, the item ends under its old
// name with its contents, and no temporary name is left.
void TestTwoStepRename::failedSecondStepPutsTheItemBackOnDisk()
{
    TempFolder folder;
    QVERIFY2(folder.create({"f:ReadMe=contents"}), qPrintable(folder.error()));
    posix::NoReplaceSupport support;
    int call = 0;
    TwoStepRename rename(
        [&](const QByteArray &from, const QByteArray &to) {
            return ++call == 2 ? ENOSPC : posix::renameNoReplace(AT_FDCWD, from, to, support);
        },
        ProcessId);
    TemporaryNameRoom room = roomOf(NAME_MAX);
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run(folder.pathBytes() + '/', "ReadMe", "README", QStringLiteral("ReadMe"),
                   QStringLiteral("README"), room);
    });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::DiskFull);
    QCOMPARE(call, 3);
    QCOMPARE(folder.listing(), QByteArrayList{"f:ReadMe=contents"});
}

// Two renames in one folder, one room: what the first rename's folder refused, the second does
// not try again; what it would take, the second still tries, whichever length it counts.
void TestTwoStepRename::temporaryNameLength_data()
{
    QTest::addColumn<QByteArray>("firstName");
    QTest::addColumn<QList<int>>("results"); // of the first rename's steps; then all succeed
    QTest::addColumn<QByteArrayList>("firstTries");
    QTest::addColumn<QByteArray>("secondName");
    QTest::addColumn<QByteArrayList>("secondTries");

    const QByteArray zhe300 = QByteArray("\xD0\x96").repeated(150); // 300 bytes, 150 units
    const QByteArray ascii250(250, 'a');
    const QByteArray ascii240(240, 'b');
    // The reported limit is 255: 229 bytes of the old name beside the head of 26.
    QTest::newRow("a name over the reported limit is tried whole first")
        << zhe300 << QList<int>{} << QByteArrayList{"-300"} << zhe300 << QByteArrayList{"-300"};
    QTest::newRow("whole refused: cut to the reported limit, and so at once the next time")
        << ascii250 << QList<int>{ENAMETOOLONG} << QByteArrayList{"-250", "+229"} << ascii250
        << QByteArrayList{"+229"};
    QTest::newRow("a longer name than one refused is cut at once as well")
        << ascii240 << QList<int>{ENAMETOOLONG} << QByteArrayList{"-240", "+229"} << ascii250
        << QByteArrayList{"+229"};
    QTest::newRow("the reported limit refused too: the next starts from the cut that worked")
        << ascii250 << QList<int>{ENAMETOOLONG, ENAMETOOLONG}
        << QByteArrayList{"-250", "+229", "+114"} << ascii250 << QByteArrayList{"+114"};
    // Longer in bytes, shorter in UTF-16 units: exFAT would take it whole.
    QTest::newRow("a name shorter in units than one refused is tried whole")
        << ascii240 << QList<int>{ENAMETOOLONG} << QByteArrayList{"-240", "+229"} << zhe300
        << QByteArrayList{"-300"};
    QTest::newRow("a shorter name than one refused is tried whole")
        << ascii250 << QList<int>{ENAMETOOLONG} << QByteArrayList{"-250", "+229"}
        << QByteArray(200, 'c') << QByteArrayList{"-200"};
}

void TestTwoStepRename::temporaryNameLength()
{
    QFETCH(QByteArray, firstName);
    QFETCH(QList<int>, results);
    QFETCH(QByteArrayList, firstTries);
    QFETCH(QByteArray, secondName);
    QFETCH(QByteArrayList, secondTries);

    ScriptedSteps script(results);
    TwoStepRename rename(script.step(), ProcessId);
    TemporaryNameRoom room = roomOf(NAME_MAX);
    QVERIFY_THROWS_NO_EXCEPTION(rename.run("dir/", firstName, "First", QStringLiteral("one"),
                                           QStringLiteral("First"), room));
    const qsizetype firstCalls = script.calls().size();
    QCOMPARE(firstStepTries(script.calls(), "dir/" + firstName), firstTries);
    QVERIFY_THROWS_NO_EXCEPTION(rename.run("dir/", secondName, "Second", QStringLiteral("two"),
                                           QStringLiteral("Second"), room));
    QCOMPARE(firstStepTries(script.calls().mid(firstCalls), "dir/" + secondName), secondTries);
}

// The same on real folders, each rename's steps counted: ext4 takes 255 bytes and refuses
// more; exFAT, which reports 255, takes 255 UTF-16 units.
void TestTwoStepRename::temporaryNameLengthOnDisk_data()
{
    QTest::addColumn<bool>("exfat");
    QTest::addColumn<QByteArray>("oldName"); // two files, this name and "2" before it
    QTest::addColumn<QList<int>>("steps");   // how many each rename took
    QTest::addColumn<bool>("whole");         // the temporary names kept the old names whole

    const QByteArray zhe = "\xD0\x96";
    QTest::newRow("ext4: 250 bytes cut; the second rename tries no name too long first")
        << false << QByteArray(250, 'a') << QList<int>{3, 2} << false;
    QTest::newRow("exfat: 300 bytes kept whole")
        << true << "Long" + zhe.repeated(146) + ".txt" << QList<int>{2, 2} << true;
}

void TestTwoStepRename::temporaryNameLengthOnDisk()
{
    QFETCH(bool, exfat);
    QFETCH(QByteArray, oldName);
    QFETCH(QList<int>, steps);
    QFETCH(bool, whole);

    if (exfat && !m_exfat->isMounted())
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    TempFolder folder(exfat ? m_exfat->mountPoint() : QString());
    const QList<QByteArray> names = {oldName, "2" + oldName.mid(1)};
    QVERIFY2(folder.create({"f:" + names[0] + "=1", "f:" + names[1] + "=2"}),
             qPrintable(folder.error()));
    const QByteArray prefix = folder.pathBytes() + '/';
    posix::NoReplaceSupport support;
    QList<StepCall> calls;
    TwoStepRename rename(
        [&](const QByteArray &from, const QByteArray &to) {
            calls.append({from, to});
            return posix::renameNoReplace(AT_FDCWD, from, to, support);
        },
        ProcessId);
    TemporaryNameRoom room = roomOf(::pathconf(folder.pathBytes().constData(), _PC_NAME_MAX));
    QCOMPARE(room.reportedLimit, qsizetype(NAME_MAX));
    QList<int> counted;
    for (const QByteArray &name : names) {
        const qsizetype before = calls.size();
        QVERIFY_THROWS_NO_EXCEPTION(
            rename.run(prefix, name, name + "-new", QString(), QString(), room));
        counted.append(int(calls.size() - before));
        // The step that took the item: the last of those from its old name.
        const QByteArrayList tries = firstStepTries(calls.mid(before), prefix + name);
        QVERIFY(!tries.isEmpty());
        QCOMPARE(tries.last().startsWith(TwoStepRename::WholeMark), whole);
    }
    QCOMPARE(counted, steps);
    QCOMPARE(folder.listing(),
             (QByteArrayList{"f:" + names[1] + "-new=2", "f:" + names[0] + "-new=1"}));
}

QTEST_APPLESS_MAIN(TestTwoStepRename)
#include "tst_twosteprename.moc"
