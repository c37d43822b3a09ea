#include "runtime/posix/noreplacerename.h"
#include "runtime/posix/twosteprename.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/tempfolder.h"

#include <QTest>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>

using namespace runtime;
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
};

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
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run("dir/", "ReadMe", "README", QStringLiteral("dir/ReadMe"),
                   QStringLiteral("dir/README"), NAME_MAX);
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
    const std::optional<RuntimeError> failure = errorOf([&] {
        rename.run(folder.pathBytes() + '/', "ReadMe", "README", QStringLiteral("ReadMe"),
                   QStringLiteral("README"), NAME_MAX);
    });
    QVERIFY(failure);
    QCOMPARE(failure->number(), errors::DiskFull);
    QCOMPARE(call, 3);
    QCOMPARE(folder.listing(), QByteArrayList{"f:ReadMe=contents"});
}

QTEST_APPLESS_MAIN(TestTwoStepRename)
#include "tst_twosteprename.moc"
