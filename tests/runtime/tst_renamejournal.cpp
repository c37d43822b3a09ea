// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/journalformat.h"
#include "runtime/namecodec.h"
#include "runtime/renamejournal.h"
#include "runtime/runtimeerror.h"
#include "runtime/statefolder.h"
#include "support/errorof.h"
#include "support/filecontents.h"
#include "support/platformfacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#if !defined(Q_OS_WIN)
#include <sys/resource.h>
#endif

using namespace runtime;

Q_DECLARE_METATYPE(runtime::journal::Record)

namespace {

// A child of this very test, run with these arguments, records until it is killed: a run, then
// for ever a begun two-step rename and a rename, telling on stdout the number of each rename
// whose call has returned.
constexpr char WriterMode[] = "--write-journal-until-killed";

QString writerOldName(int i)
{
    return decodeName(QByteArray("Old\n\xff name ") + QByteArray::number(i));
}

QString writerNewName(int i)
{
    return QStringLiteral("new %1").arg(i);
}

[[noreturn]] void writeUntilKilled(const QString &stateFolder)
{
    RenameJournal journal(stateFolder);
    journal.startRun(QStringLiteral("/media/card"), {1, 2});
    for (int i = 0;; ++i) {
        journal.begin(QStringLiteral("/media/card"), QStringLiteral("tmp-%1").arg(i),
                      writerOldName(i), writerNewName(i));
        journal.recordRename(writerOldName(i), writerNewName(i), {3, quint64(i)});
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

#if !defined(Q_OS_WIN)
// A child run with these arguments records under a file size limit of that many bytes until a
// record fails, telling on stdout the number of each rename whose call returned, then the
// failure's number and text.
constexpr char LimitedMode[] = "--write-journal-under-size-limit";

[[noreturn]] void writeUnderSizeLimit(const QString &stateFolder, rlim_t limit)
{
    RenameJournal journal(stateFolder);
    journal.startRun(QStringLiteral("/media/card"), {1, 2});
    // The system stops a process that writes past its limit, unless told to fail the write.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        std::exit(3);
    for (int i = 0;; ++i) {
        try {
            journal.recordRename(writerOldName(i), writerNewName(i), {3, quint64(i)});
        } catch (const RuntimeError &failure) {
            std::printf("failed %d %s\n", failure.number(), qPrintable(failure.description()));
            std::exit(0);
        }
        std::printf("%d\n", i);
    }
}

// A child run with these arguments starts a run under a file size limit of that many bytes
// and tells on stdout how the start failed, or "started".
constexpr char LimitedStartMode[] = "--start-run-under-size-limit";

[[noreturn]] void startUnderSizeLimit(const QString &stateFolder, rlim_t limit)
{
    RenameJournal journal(stateFolder);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        std::exit(3);
    try {
        journal.startRun(QStringLiteral("/media/card/") + QString(200, QLatin1Char('d')), {1, 2});
    } catch (const RuntimeError &failure) {
        std::printf("failed %d %s\n", failure.number(), qPrintable(failure.description()));
        std::exit(0);
    }
    std::printf("started\n");
    std::exit(0);
}
#endif

} // namespace

class TestRenameJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oddNamesComeBackWhole_data();
    void oddNamesComeBackWhole();
    void namesAreStoredAsTheirBytes();
    void linesAreTheOnesEarlierVersionsWrote_data();
    void linesAreTheOnesEarlierVersionsWrote();
    void noJournalIsNoRun();
    void journalIsTheUsersAlone();
    void damagedJournalGivesNothing_data();
    void damagedJournalGivesNothing();
    void tornLastLineKeepsTheEarlierRecords();
    void appendAfterATornLineCutsItOff();
    void runsTreatedAsOneAreOneRun();
    void runTreatedAsOneStaysAbandoned();
    void abandonedRunStillRecordsTwoSteps();
    void folderOfNoRunIsDamage();
    void openTwoStepIsCarriedIntoLaterRuns();
    void endedTwoStepIsNotCarried();
    void damagedJournalIsSetAsideByANewRun();
    void forgottenRunLeavesOnlyOpenTwoSteps();
    void renameBeforeAnyRunIsRefused();
    void unwritableStateFolderIsReported();
    void killedWriterKeepsEveryReturnedRecord();
    void fullJournalEndsAtItsLastWholeRecord_data();
    void fullJournalEndsAtItsLastWholeRecord();
    void newJournalThatCannotBeWrittenLeavesTheOld_data();
    void newJournalThatCannotBeWrittenLeavesTheOld();
    void newJournalLeftByAnEndedCopyIsRemoved();
    void secondWriterIsRefusedWhileOneWrites();
    void stateFolderFollowsTheUsersSetting();

private:
    QString journalFile() const { return m_state->filePath(QStringLiteral("rename-journal")); }
    // A journal of one run in "/f" (identity 7, 8) with two renames and one two-step under way.
    QByteArray sampleJournal();

    std::optional<QTemporaryDir> m_state;
};

void TestRenameJournal::init()
{
    m_state.emplace();
    QVERIFY(m_state->isValid());
}

void TestRenameJournal::cleanup()
{
    m_state.reset();
}

QByteArray TestRenameJournal::sampleJournal()
{
    {
        RenameJournal journal(m_state->path());
        journal.startRun(QStringLiteral("/f"), {7, 8});
        journal.recordRename(QStringLiteral("A.TXT"), QStringLiteral("a.txt"), {7, 10});
        journal.begin(QStringLiteral("/f"), QStringLiteral("t-1"), QStringLiteral("B.TXT"),
                      QStringLiteral("b.txt"));
        journal.recordRename(QStringLiteral("B.TXT"), QStringLiteral("b.txt"), {7, 11});
    }
    return readFile(journalFile());
}

void TestRenameJournal::oddNamesComeBackWhole_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << QStringLiteral("ReadMe.TXT");
    QTest::newRow("line break") << QStringLiteral("two\nlines");
    QTest::newRow("carriage return, tab, blank, percent") << QStringLiteral("a\rb\tc d%41%");
    QTest::newRow("not UTF-8") << decodeName("caf\xe9 \xff\xfe");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u00e4\u4e2d\U0001F600");
    QTest::newRow("255 bytes") << QString(255, QLatin1Char('N'));
    QTest::newRow("255 bytes, none of them UTF-8") << decodeName(QByteArray(255, '\xfa'));
    QTest::newRow("longer than any name") << QString(5000, QChar(u'\u00df'));
    QTest::newRow("looks like a record") << QStringLiteral("x renamed y 1 2 0badf00d");
    QTest::newRow("empty") << QString();
}

// Every field of every record, through a new reader as a later run would have it.
void TestRenameJournal::oddNamesComeBackWhole()
{
    QFETCH(QString, name);
    const QString folder = QStringLiteral("/media/") + name;
    const QString newName = name.toUpper() + QStringLiteral("-new");
    {
        RenameJournal journal(m_state->path());
        journal.startRun(folder, {~quint64(0), 0});
        journal.begin(folder, name + QStringLiteral("~tmp"), name, newName);
        journal.recordRename(name, newName, {1, ~quint64(0)});
        journal.recordRename(newName, name, {2, 3});
    }

    RenameJournal reader(m_state->path());
    const std::optional<JournalRun> run = reader.lastRun();
    QVERIFY(run);
    QCOMPARE(run->folderPath, folder);
    QCOMPARE(run->folder, (ItemIdentity{~quint64(0), 0}));
    QCOMPARE(run->renames.size(), size_t(2));
    QCOMPARE(run->renames[0].oldName, name);
    QCOMPARE(run->renames[0].newName, newName);
    QCOMPARE(run->renames[0].item, (ItemIdentity{1, ~quint64(0)}));
    QCOMPARE(run->renames[1].oldName, newName);
    QCOMPARE(run->renames[1].newName, name);
    QCOMPARE(reader.recordedOldName(folder, name + QStringLiteral("~tmp")), name);
    // The file's lines are its records: a name's line break never splits one.
    QCOMPARE(readFile(journalFile()).count('\n'), 5);
}

// Byte for byte: a name that is no UTF-8 is kept as the bytes the system has, not as text.
void TestRenameJournal::namesAreStoredAsTheirBytes()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Windows names are UTF-16 text, stored as their code units.");
    {
        RenameJournal journal(m_state->path());
        journal.startRun(QStringLiteral("/f"), {1, 2});
        journal.recordRename(decodeName("\xff\n"), QStringLiteral("\u00e4 %"), {3, 4});
    }
    const QByteArray bytes = readFile(journalFile());
    QVERIFY2(bytes.startsWith("Namesmith rename journal 1\nrun /f 1 2 "), bytes.constData());
    QVERIFY2(bytes.contains("\nrenamed %FF%0A %C3%A4%20%25 3 4 "), bytes.constData());
}

// The lines of a journal on disk, byte for byte with their checks (the CRC-32 of zlib): a
// journal left by an earlier version of the program, a killed run's among them, reads the same.
void TestRenameJournal::linesAreTheOnesEarlierVersionsWrote_data()
{
    QTest::addColumn<journal::Record>("record");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("a rename, blanks escaped")
        << journal::Record(journal::RenameRecord{"A B.TXT", "a b.txt", {7, 10}})
        << QByteArray("renamed A%20B.TXT a%20b.txt 7 10 b02d0bb9\n");
    QTest::newRow("a two-step, bytes that are no text")
        << journal::Record(
               journal::BegunRecord{"/media/card", "namesmith-renaming-1-00+x", "\xff\n", "a"})
        << QByteArray("begun /media/card namesmith-renaming-1-00+x %FF%0A a b2951960\n");
}

void TestRenameJournal::linesAreTheOnesEarlierVersionsWrote()
{
    QFETCH(journal::Record, record);
    QFETCH(QByteArray, line);
    QCOMPARE(journal::encodeRecord(record), line);
    const QByteArray run = journal::encodeRecord(journal::RunRecord{"/f", {7, 8}});
    const journal::Contents read =
        journal::scanJournal(journal::versionLine() + run + line, QStringLiteral("journal"));
    QVERIFY2(read.fault.isEmpty(), qPrintable(read.fault));
    QCOMPARE(read.records.size(), size_t(2));
    QVERIFY(read.records.back() == record);
}

void TestRenameJournal::journalIsTheUsersAlone()
{
    if (QSysInfo::productType() == QLatin1String("windows"))
        QSKIP("Windows has no permission bits; the folder under the user's profile is private.");
    sampleJournal();
    QCOMPARE(QFileInfo(journalFile()).permissions() &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestRenameJournal::noJournalIsNoRun()
{
    RenameJournal journal(m_state->path());
    QVERIFY(!journal.lastRun());
    QVERIFY(!journal.recordedOldName(QStringLiteral("/f"), QStringLiteral("t")));
    // Asking writes nothing.
    QVERIFY(QDir(m_state->path()).isEmpty());
}

void TestRenameJournal::damagedJournalGivesNothing_data()
{
    QTest::addColumn<QByteArray>("from"); // replaced in the sample journal, first occurrence
    // "<cut>": the file cut before `from`; "<drop line>", "<repeat line>": its line
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("fault");

    QTest::newRow("empty file") << QByteArray("Namesmith") << QByteArray("<cut>")
                                << "it ends before its version line does";
    QTest::newRow("cut in its version line")
        << QByteArray(" journal 1") << QByteArray("<cut>") << "it ends before its version line";
    QTest::newRow("another version") << QByteArray("journal 1\n") << QByteArray("journal 2\n")
                                     << "its first line is not \"Namesmith rename journal 1\"";
    QTest::newRow("no version line")
        << QByteArray("Namesmith rename journal 1\n") << QByteArray() << "its first line is not";
    // Names are stored as the platform's bytes, so rows point at the parts every platform
    // spells alike: a record's kind and the first letter of a name after it, and identities.
    QTest::newRow("a byte changed in a name")
        << QByteArray("renamed A") << QByteArray("renamed B") << "line 3 is not a record or fails";
    QTest::newRow("a byte changed in an identity")
        << QByteArray(" 7 10 ") << QByteArray(" 7 11 ") << "line 3 is not a record or fails";
    QTest::newRow("a record of an unknown kind")
        << QByteArray("run ") << QByteArray("xun ") << "line 2 is not a record or fails";
    QTest::newRow("the run's line lost")
        << QByteArray("run ") << QByteArray("<drop line>") << "line 2 records a rename of no run";
    QTest::newRow("a second run") << QByteArray("run ") << QByteArray("<repeat line>")
                                  << "line 3 starts a second run";
    QTest::newRow("garbage line") << QByteArray("renamed A")
                                  << QByteArray("\x01\x02garbage\nrenamed A")
                                  << "line 3 is not a record or fails its check";
    QTest::newRow("empty line") << QByteArray("renamed A") << QByteArray("\nrenamed A")
                                << "line 3 is not a record";
    QTest::newRow("binary garbage after the version line")
        << QByteArray("run ") << QByteArray("\xff\xfe\x00\x01\n run ", 10) << "line 2 is not";
}

// Damaged anywhere before its last line, the journal is no run at all: an undo must not act
// on half of one.
void TestRenameJournal::damagedJournalGivesNothing()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, fault);
    QByteArray bytes = sampleJournal();
    const qsizetype at = bytes.indexOf(from);
    QVERIFY(at >= 0);
    const qsizetype lineEnd = bytes.indexOf('\n', at) + 1;
    if (to == "<cut>")
        bytes.truncate(at);
    else if (to == "<drop line>")
        bytes.remove(at, lineEnd - at);
    else if (to == "<repeat line>")
        bytes.insert(at, bytes.sliced(at, lineEnd - at));
    else
        bytes.replace(at, from.size(), to);
    QVERIFY(writeFile(journalFile(), bytes));

    const std::optional<RuntimeError> error =
        errorOf([&] { RenameJournal(m_state->path()).lastRun(); });

    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    const QString expected = QStringLiteral("The rename journal \"%1\" is damaged: ")
                                 .arg(QDir::toNativeSeparators(journalFile()));
    QVERIFY2(error->description().startsWith(expected), qPrintable(error->description()));
    QVERIFY2(error->description().contains(fault), qPrintable(error->description()));
}

void TestRenameJournal::tornLastLineKeepsTheEarlierRecords()
{
    const QByteArray whole = sampleJournal();
    const qsizetype lastLine = whole.lastIndexOf('\n', whole.size() - 2) + 1;
    // Cut anywhere in the last line, its newline included.
    for (qsizetype cut = lastLine + 1; cut < whole.size(); ++cut) {
        QVERIFY(writeFile(journalFile(), whole.first(cut)));
        const std::optional<JournalRun> run = RenameJournal(m_state->path()).lastRun();
        QVERIFY(run);
        QCOMPARE(run->renames.size(), size_t(1));
        QCOMPARE(run->renames[0].newName, QStringLiteral("a.txt"));
    }
}

// A killed writer's torn line is not followed by the next record: that would make one damaged
// line of both, in the middle of the journal.
void TestRenameJournal::appendAfterATornLineCutsItOff()
{
    const QByteArray whole = sampleJournal();
    QVERIFY(writeFile(journalFile(), whole.first(whole.size() - 5)));

    RenameJournal journal(m_state->path());
    journal.begin(QStringLiteral("/f"), QStringLiteral("t-2"), QStringLiteral("C"),
                  QStringLiteral("c"));

    QCOMPARE(
        RenameJournal(m_state->path()).recordedOldName(QStringLiteral("/f"), QStringLiteral("t-2")),
        QStringLiteral("C"));
    const std::optional<JournalRun> run = RenameJournal(m_state->path()).lastRun();
    QVERIFY(run);
    QCOMPARE(run->renames.size(), size_t(1));
}

// A run from a terminal over several folders: one journal, every folder's renames in it, and
// an undo's records told apart by folder where two folders had renames of the same names.
void TestRenameJournal::runsTreatedAsOneAreOneRun()
{
    const JournalFolder first{QStringLiteral("/card/A"), {7, 1}};
    const JournalFolder second{QStringLiteral("/card/B"), {7, 2}};
    {
        RenameJournal journal(m_state->path());
        journal.treatRunsAsOne();
        for (const JournalFolder &folder : {first, second, first}) {
            journal.startRun(folder.path, folder.identity);
            journal.recordRename(QStringLiteral("X.TXT"), QStringLiteral("x.txt"),
                                 {7, folder.identity.index * 10});
            journal.finishRun();
        }
    }
    {
        RenameJournal undo(m_state->path());
        undo.recordUndone(first,
                          {QStringLiteral("X.TXT"), QStringLiteral("x.txt"), {7, 10}, false, 2});
        undo.recordUndone(second,
                          {QStringLiteral("X.TXT"), QStringLiteral("x.txt"), {7, 20}, false, 1});
    }
    const std::optional<JournalRun> run = RenameJournal(m_state->path()).lastRun();
    QVERIFY(run);
    QCOMPARE(run->folderPath, first.path);
    QCOMPARE(run->folders, (std::vector<JournalFolder>{first, second}));
    QCOMPARE(run->renames.size(), size_t(3));
    QCOMPARE(run->renames[0].folder, size_t(0));
    QCOMPARE(run->renames[1].folder, size_t(1));
    QCOMPARE(run->renames[2].folder, size_t(0));
    // The latest of the first folder's two was put back, and the second folder's.
    QVERIFY(!run->renames[0].undone);
    QVERIFY(run->renames[1].undone);
    QVERIFY(run->renames[2].undone);
}

// Once a folder's renames could not be recorded, no later folder's may make the run look
// whole enough to undo.
void TestRenameJournal::runTreatedAsOneStaysAbandoned()
{
    RenameJournal journal(m_state->path());
    journal.treatRunsAsOne();
    journal.startRun(QStringLiteral("/card/A"), {7, 1});
    journal.recordRename(QStringLiteral("X.TXT"), QStringLiteral("x.txt"), {7, 10});
    journal.abandonRun(QStringLiteral("The disk is full."));
    journal.finishRun();
    const std::optional<RuntimeError> error = errorOf([&] {
        journal.startRun(QStringLiteral("/card/B"), {7, 2});
    });
    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    QVERIFY(!RenameJournal(m_state->path()).lastRun());
}

// The run goes on after its journal was given up: a two-step rename whose temporary name cuts
// the old name still needs the whole old name on record before it may start.
void TestRenameJournal::abandonedRunStillRecordsTwoSteps()
{
    RenameJournal journal(m_state->path());
    journal.startRun(QStringLiteral("/f"), {7, 8});
    journal.abandonRun(QStringLiteral("The disk is full."));
    QVERIFY(!errorOf([&] {
        journal.begin(QStringLiteral("/f"), QStringLiteral("t-1"), QStringLiteral("B.TXT"),
                      QStringLiteral("b.txt"));
    }));
    QCOMPARE(
        RenameJournal(m_state->path()).recordedOldName(QStringLiteral("/f"), QStringLiteral("t-1")),
        QStringLiteral("B.TXT"));
}

void TestRenameJournal::folderOfNoRunIsDamage()
{
    const QByteArray bytes = journal::versionLine() +
                             journal::encodeRecord(journal::FolderRecord{"/card/B", {7, 2}}) +
                             journal::encodeRecord(journal::RunRecord{"/card/A", {7, 1}});
    QVERIFY(writeFile(journalFile(), bytes));
    const std::optional<RuntimeError> error =
        errorOf([&] { RenameJournal(m_state->path()).lastRun(); });
    QVERIFY(error);
    QVERIFY2(error->description().contains(QStringLiteral("line 2 names a folder of no run")),
             qPrintable(error->description()));
}

// The run that finds a killed run's leftover has replaced that run's journal by its own
// already; the whole old name must still be there, and in the run after it.
void TestRenameJournal::openTwoStepIsCarriedIntoLaterRuns()
{
    {
        RenameJournal killedRun(m_state->path());
        killedRun.startRun(QStringLiteral("/card"), {1, 1});
        killedRun.begin(QStringLiteral("/card"), QStringLiteral("tmp-cut"),
                        QString(255, QLatin1Char('L')), QString(255, QLatin1Char('l')));
    }
    {
        RenameJournal laterRun(m_state->path());
        laterRun.startRun(QStringLiteral("/elsewhere"), {2, 2});
        QCOMPARE(laterRun.recordedOldName(QStringLiteral("/card"), QStringLiteral("tmp-cut")),
                 QString(255, QLatin1Char('L')));
        QVERIFY(!laterRun.recordedOldName(QStringLiteral("/elsewhere"), QStringLiteral("tmp-cut")));
        QCOMPARE(laterRun.lastRun()->folderPath, QStringLiteral("/elsewhere"));
        QVERIFY(laterRun.lastRun()->renames.empty());
    }
    RenameJournal runAfter(m_state->path());
    runAfter.startRun(QStringLiteral("/card"), {1, 1});
    QCOMPARE(runAfter.recordedOldName(QStringLiteral("/card"), QStringLiteral("tmp-cut")),
             QString(255, QLatin1Char('L')));

    // Restored at last: ended, and gone from the runs after.
    runAfter.end(QStringLiteral("/card"), QStringLiteral("tmp-cut"));
    QVERIFY(!runAfter.recordedOldName(QStringLiteral("/card"), QStringLiteral("tmp-cut")));
    runAfter.finishRun();
    RenameJournal last(m_state->path());
    last.startRun(QStringLiteral("/card"), {1, 1});
    QVERIFY(!last.recordedOldName(QStringLiteral("/card"), QStringLiteral("tmp-cut")));
    QVERIFY(!readFile(journalFile()).contains("begun"));
}

void TestRenameJournal::endedTwoStepIsNotCarried()
{
    {
        RenameJournal run(m_state->path());
        run.startRun(QStringLiteral("/f"), {1, 1});
        run.begin(QStringLiteral("/f"), QStringLiteral("t"), QStringLiteral("A"),
                  QStringLiteral("a"));
        run.end(QStringLiteral("/f"), QStringLiteral("t"));
    }
    QVERIFY(
        !RenameJournal(m_state->path()).recordedOldName(QStringLiteral("/f"), QStringLiteral("t")));
    RenameJournal(m_state->path()).startRun(QStringLiteral("/f"), {1, 1});
    QCOMPARE(readFile(journalFile()).count('\n'), 2);
}

// What a damaged journal held can no longer be acted on, but it must not stop every run after
// it: it is kept aside, with a warning, and the new run starts a journal of its own.
void TestRenameJournal::damagedJournalIsSetAsideByANewRun()
{
    QByteArray bytes = sampleJournal();
    QVERIFY(bytes.contains("renamed A"));
    bytes.replace("renamed A", "renamed B");
    QVERIFY(writeFile(journalFile(), bytes));

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("is damaged: line 3 .* kept as .*"
                                                           "rename-journal.damaged")));
    RenameJournal journal(m_state->path());
    journal.startRun(QStringLiteral("/g"), {1, 1});
    journal.recordRename(QStringLiteral("X"), QStringLiteral("x"), {1, 2});

    QCOMPARE(readFile(journalFile() + QStringLiteral(".damaged")), bytes);
    const std::optional<JournalRun> run = RenameJournal(m_state->path()).lastRun();
    QVERIFY(run);
    QCOMPARE(run->folderPath, QStringLiteral("/g"));
    QCOMPARE(run->renames.size(), size_t(1));
}

void TestRenameJournal::forgottenRunLeavesOnlyOpenTwoSteps()
{
    sampleJournal();
    {
        RenameJournal journal(m_state->path());
        journal.forgetLastRun();
        QVERIFY(!journal.lastRun());
        QCOMPARE(journal.recordedOldName(QStringLiteral("/f"), QStringLiteral("t-1")),
                 QStringLiteral("B.TXT"));
        journal.end(QStringLiteral("/f"), QStringLiteral("t-1"));
        journal.forgetLastRun();
    }
    QVERIFY(QDir(m_state->path()).isEmpty());
}

void TestRenameJournal::renameBeforeAnyRunIsRefused()
{
    RenameJournal journal(m_state->path());
    const std::optional<RuntimeError> error = errorOf([&] {
        journal.recordRename(QStringLiteral("A"), QStringLiteral("a"), {1, 2});
    });
    QVERIFY(error);
    QCOMPARE(error->number(), errors::InvalidProcedureCall);
    QVERIFY(QDir(m_state->path()).isEmpty());
}

void TestRenameJournal::unwritableStateFolderIsReported()
{
    // A file where the state folder should be stops root too.
    const QString blocked = m_state->filePath(QStringLiteral("Namesmith"));
    QVERIFY(writeFile(blocked, "not a folder"));
    RenameJournal journal(blocked);

    const std::optional<RuntimeError> error = errorOf([&] {
        journal.startRun(QStringLiteral("/f"), {1, 2});
    });

    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    QVERIFY2(error->description().startsWith(QStringLiteral("Cannot make the rename journal")),
             qPrintable(error->description()));
    QVERIFY(!errorOf([&] { journal.lastRun(); }));
}

// kill -9 at many points of a writer: every record whose call returned is in the journal, in
// order, and the journal reads as a whole.
void TestRenameJournal::killedWriterKeepsEveryReturnedRecord()
{
    for (const int killAfter : {1, 17, 160, 700, 2500}) {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(WriterMode), state.path()});
        QVERIFY(writer.waitForStarted());
        QByteArray told;
        while (told.count('\n') < killAfter) {
            QVERIFY2(writer.waitForReadyRead(30000), "the writer told nothing");
            told += writer.readAllStandardOutput();
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        told += writer.readAllStandardOutput();
        const int returned = told.first(told.lastIndexOf('\n')).split('\n').last().toInt() + 1;

        const std::optional<JournalRun> run = RenameJournal(state.path()).lastRun();
        QVERIFY(run);
        // The one in flight at the kill may be there too.
        QVERIFY2(
            run->renames.size() >= size_t(returned) && run->renames.size() <= size_t(returned) + 1,
            qPrintable(
                QStringLiteral("%1 returned, %2 recorded").arg(returned).arg(run->renames.size())));
        for (int i = 0; i < int(run->renames.size()); ++i) {
            QCOMPARE(run->renames[i].oldName, writerOldName(i));
            QCOMPARE(run->renames[i].newName, writerNewName(i));
            QCOMPARE(run->renames[i].item, (ItemIdentity{3, quint64(i)}));
        }
        QCOMPARE(RenameJournal(state.path())
                     .recordedOldName(QStringLiteral("/media/card"),
                                      QStringLiteral("tmp-%1").arg(returned - 1)),
                 writerOldName(returned - 1));
        // The room a killed writer set aside goes with the next record written after it.
        RenameJournal(state.path())
            .end(QStringLiteral("/media/card"), QStringLiteral("tmp-%1").arg(returned - 1));
        const QByteArray after = readFile(state.filePath(QStringLiteral("rename-journal")));
        QVERIFY(after.endsWith('\n'));
        QVERIFY(!after.contains('\0'));
    }
}

// Where the journal can grow no more, the record that does not fit fails with 75, the journal
// holds every record before it and ends at a whole line: limits below the room a writer sets
// aside at once, and past it, where that room cannot be had and the records are written.
void TestRenameJournal::fullJournalEndsAtItsLastWholeRecord_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("a few records") << 1000;
    QTest::newRow("in the first room") << 100 * 1000;
    QTest::newRow("past the first room") << 600 * 1000;
}

void TestRenameJournal::fullJournalEndsAtItsLastWholeRecord()
{
#if defined(Q_OS_WIN)
    QSKIP("A file size limit of the process is POSIX's.");
#else
    QFETCH(int, limit);
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(LimitedMode), m_state->path(), QString::number(limit)});
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitCode(), 0);
    const QList<QByteArray> told = writer.readAllStandardOutput().trimmed().split('\n');
    QVERIFY2(told.last().startsWith("failed 75 Cannot write to the rename journal"),
             told.last().constData());
    const int returned = told.size() - 1;
    QVERIFY(returned > 0);

    const QByteArray bytes = readFile(journalFile());
    QVERIFY(bytes.size() <= limit);
    QVERIFY(bytes.endsWith('\n'));
    const std::optional<JournalRun> run = RenameJournal(m_state->path()).lastRun();
    QVERIFY(run);
    QCOMPARE(run->renames.size(), size_t(returned));
    QCOMPARE(run->renames.back().oldName, writerOldName(returned - 1));
#endif
}

// The records of a run are copied into room set aside in the file; another copy of the program
// that cut that room would end the run's program at its next record.
void TestRenameJournal::secondWriterIsRefusedWhileOneWrites()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Each record is a write of its own on Windows; nothing is set aside to cut.");
    RenameJournal running(m_state->path());
    running.startRun(QStringLiteral("/f"), {7, 8});
    running.recordRename(QStringLiteral("A.TXT"), QStringLiteral("a.txt"), {7, 10});

    RenameJournal other(m_state->path());
    const std::optional<RuntimeError> error = errorOf([&] {
        other.recordUndone({QStringLiteral("/f"), {7, 8}},
                           {QStringLiteral("A.TXT"), QStringLiteral("a.txt"), {7, 10}, false});
    });
    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    QVERIFY2(error->description().contains(QStringLiteral("another copy of Namesmith is writing")),
             qPrintable(error->description()));

    running.recordRename(QStringLiteral("B.TXT"), QStringLiteral("b.txt"), {7, 11});
    running.finishRun();
    const std::optional<JournalRun> run = RenameJournal(m_state->path()).lastRun();
    QVERIFY(run);
    QCOMPARE(run->renames.size(), size_t(2));
    QVERIFY(!run->renames[0].undone);
}

void TestRenameJournal::stateFolderFollowsTheUsersSetting()
{
    if (!platformfacts::namesAreBytes())
        QSKIP("Windows keeps it under %LOCALAPPDATA%, which the system sets.");
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", saved); });

    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
    QCOMPARE(stateFolder(), m_state->filePath(QStringLiteral("Namesmith")));
    QCOMPARE(RenameJournal().filePath(),
             m_state->filePath(QStringLiteral("Namesmith/rename-journal")));
    const QString byDefault = QDir::home().filePath(QStringLiteral(".local/state/Namesmith"));
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(stateFolder(), byDefault);
    // A relative path is to be ignored, by the rules of the XDG base directories.
    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(stateFolder(), byDefault);
}

// A new run's journal replaces the last one whole or not at all, whether it carries a
// two-step rename under way (and is put on the disk first) or not: a failed write leaves the
// old journal as it was, and no part of the new one.
void TestRenameJournal::newJournalThatCannotBeWrittenLeavesTheOld_data()
{
    QTest::addColumn<bool>("twoStepUnderWay");
    QTest::newRow("a two-step rename carried over") << true;
    QTest::newRow("nothing carried over") << false;
}

void TestRenameJournal::newJournalThatCannotBeWrittenLeavesTheOld()
{
#if defined(Q_OS_WIN)
    QSKIP("A file size limit of the process is POSIX's.");
#else
    QFETCH(bool, twoStepUnderWay);
    {
        RenameJournal journal(m_state->path());
        journal.startRun(QStringLiteral("/f"), {7, 8});
        journal.recordRename(QStringLiteral("A.TXT"), QStringLiteral("a.txt"), {7, 10});
        if (twoStepUnderWay)
            journal.begin(QStringLiteral("/f"), QStringLiteral("t-1"), QStringLiteral("B.TXT"),
                          QStringLiteral("b.txt"));
        journal.finishRun();
    }
    const QByteArray before = readFile(journalFile());
    QProcess starter;
    starter.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(LimitedStartMode), m_state->path(), QStringLiteral("64")});
    QVERIFY(starter.waitForFinished(60000));
    QCOMPARE(starter.exitCode(), 0);
    const QByteArray told = starter.readAllStandardOutput().trimmed();
    QVERIFY2(told.startsWith("failed 75 Cannot write the rename journal"), told.constData());

    QCOMPARE(readFile(journalFile()), before);
    QCOMPARE(QDir(m_state->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("rename-journal")});
    RenameJournal journal(m_state->path());
    const std::optional<JournalRun> run = journal.lastRun();
    QVERIFY(run);
    QCOMPARE(run->renames.size(), std::size_t(1));
#endif
}

// A copy killed while it wrote a new journal leaves it under a name of its own; the next start
// removes it once that copy has ended, and nothing else.
void TestRenameJournal::newJournalLeftByAnEndedCopyIsRemoved()
{
    QProcess ended;
    ended.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    QVERIFY(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    QVERIFY(ended.waitForFinished(60000));
    const QString left =
        journalFile() + QStringLiteral(".new-%1-0badf00d").arg(QString::number(endedId));
    const QString other = journalFile() + QStringLiteral(".new-notes");
    QVERIFY(writeFile(left, "names of the user's files"));
    QVERIFY(writeFile(other, "not ours"));

    RenameJournal journal(m_state->path());
    journal.startRun(QStringLiteral("/f"), {7, 8});
    journal.finishRun();

    QVERIFY(!QFile::exists(left));
    QVERIFY(QFile::exists(other));
    QVERIFY(journal.lastRun());
}

// The suite never touches the user's own state folder: it points XDG_STATE_HOME elsewhere
// before anything runs.
int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], WriterMode) == 0)
        writeUntilKilled(QString::fromLocal8Bit(argv[2]));
#if !defined(Q_OS_WIN)
    if (argc == 4 && std::strcmp(argv[1], LimitedMode) == 0)
        writeUnderSizeLimit(QString::fromLocal8Bit(argv[2]), rlim_t(std::atoll(argv[3])));
    if (argc == 4 && std::strcmp(argv[1], LimitedStartMode) == 0)
        startUnderSizeLimit(QString::fromLocal8Bit(argv[2]), rlim_t(std::atoll(argv[3])));
#endif
    QTemporaryDir stateHome;
    if (!stateHome.isValid())
        return 1;
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    QCoreApplication app(argc, argv);
    TestRenameJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_renamejournal.moc"
