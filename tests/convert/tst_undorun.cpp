// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a real run and its undo, through the machine's own file operations, on a
// local folder and on exFAT (a file system that ignores case, where every rename goes in two
// steps).

#include "convert/setcaseplan.h"
#include "convert/setcaserun.h"
#include "convert/undorun.h"
#include "runtime/nativefilesystem.h"
#include "runtime/nativeundofiles.h"
#include "runtime/renamejournal.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/exfatmount.h"
#include "support/filecontents.h"
#include "support/headlesscontrols.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

// What a reporter was told about one item, copied so that a test can compare it after runUndo has
// returned. The names are the rename as the journal holds it, and number is the error number of
// the reason.
struct LeftItem
{
    QString oldName;
    QString newName;
    qint32 number;
};

// Collects the items an undo could not put back, in the order they are reported. An empty list
// means that every item was put back or already bore its old name.
class RecordingReporter : public convert::UndoReporter
{
public:
    std::vector<LeftItem> left;
    void itemLeft(const runtime::JournalRename &rename,
                  const runtime::RuntimeError &reason) override
    {
        left.push_back({rename.oldName, rename.newName, reason.number()});
    }
};

// Reads the device and inode number straight from the system, as a check on the identities the
// journal recorded. It uses lstat, so a symbolic link is identified as itself and not as its
// target. If the path cannot be read, the result is a default ItemIdentity and no error is raised.
runtime::ItemIdentity identityAt(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

} // namespace

class TestUndoRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void undoPutsBackEveryName_data();
    void undoPutsBackEveryName();
    void journalHoldsTheRunAsItWent();
    void itemsChangedSinceAreLeftAndReported_data();
    void itemsChangedSinceAreLeftAndReported();
    void changedFolderIsRefused();
    void undoWorksWhileAnotherFolderIsOpen();
    void killedUndoIsResumed_data();
    void killedUndoIsResumed();
    void unwritableJournalLeavesTheRunAsItIs();
    void previewRecordsNothing();

private:
    void makePlace(bool onExfat);
    void runLower(const QString &options = QStringLiteral("fd"));

    // One mount serves the whole test run. Each test that uses it makes its own folder inside.
    std::unique_ptr<ExfatMount> m_exfat;
    std::unique_ptr<QTemporaryDir> m_place;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_savedDirectory;
    // The canonical path of the folder whose items are renamed, set by makePlace. Tests build item
    // paths from it by appending a slash and a name.
    QString m_open;
    // Declared before m_files and m_undo, which are built on it, so that it also outlives them
    // when the members are destroyed in reverse order.
    std::unique_ptr<runtime::RenameJournal> m_journal;
    std::unique_ptr<runtime::NativeFileSystem> m_files;
    std::unique_ptr<runtime::NativeUndoFiles> m_undo;
};

void TestUndoRun::initTestCase()
{
    m_exfat = std::make_unique<ExfatMount>();
}

void TestUndoRun::cleanupTestCase()
{
    m_exfat.reset();
}

void TestUndoRun::init()
{
    m_savedDirectory = QDir::currentPath();
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid());
    // The state folder is kept apart from the folder being renamed, so the journal never turns up
    // among the names a test compares.
    m_journal = std::make_unique<runtime::RenameJournal>(m_state->filePath(QStringLiteral("s")));
    m_files = std::make_unique<runtime::NativeFileSystem>(m_journal.get());
    m_undo = std::make_unique<runtime::NativeUndoFiles>(*m_files, *m_journal);
}

void TestUndoRun::cleanup()
{
    // The working directory goes back first, because a test may have moved it into the folder that
    // m_place is about to delete.
    QDir::setCurrent(m_savedDirectory);
    // Reverse order of construction: m_undo refers to both the file system and the journal, and
    // the file system was given a bare pointer to the journal. The temporary folders go last, and
    // their destructors delete them from disk.
    m_undo.reset();
    m_files.reset();
    m_journal.reset();
    m_place.reset();
    m_state.reset();
}

void TestUndoRun::makePlace(bool onExfat)
{
    if (onExfat && !m_exfat->isMounted())
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    m_place = std::make_unique<QTemporaryDir>((onExfat ? m_exfat->mountPoint() : QDir::tempPath()) +
                                              QStringLiteral("/undo-XXXXXX"));
    QVERIFY(m_place->isValid());
    // Symbolic links in the temporary path are resolved here, because journalHoldsTheRunAsItWent
    // compares this string with the folder path in the journal.
    m_open = QDir(m_place->path()).canonicalPath() + QStringLiteral("/Card");
    QVERIFY(QDir().mkdir(m_open));
}

// Renames the items of m_open to lower case through m_files, so the run is recorded in m_journal
// and m_undo can plan its undo. The letter f in options selects files and d selects folders; the
// default takes both.
void TestUndoRun::runLower(const QString &options)
{
    HeadlessControls controls(m_open);
    controls.files = options.contains(u'f') ? 1 : 0;
    controls.folders = options.contains(u'd') ? 1 : 0;
    controls.lower = true;
    convert::runSetCase(*m_files, controls);
    QVERIFY2(controls.messages.empty(), "the run itself fails nowhere here");
}

void TestUndoRun::undoPutsBackEveryName_data()
{
    QTest::addColumn<bool>("onExfat");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    // One name is already in lower case and so needs no rename in the middle of a run that changes
    // the others. Another has capitals outside ASCII, which must survive the way there and back.
    const QStringList files{QStringLiteral("ReadMe.TXT"), QStringLiteral("IMG_0001.JPG"),
                            QStringLiteral("already.txt"), QStringLiteral("Ünïcode É.TXT")};
    const QStringList folders{QStringLiteral("DCIM"), QStringLiteral("MiXeD")};
    for (const bool exfat : {false, true}) {
        const char *place = exfat ? "exfat" : "local";
        // The longest name each takes: 255 UTF-16 units on exFAT, 255 bytes here, so that the
        // temporary name of a two-step rename has to be cut.
        const QString longest = exfat ? QString(255, u'Ä') : QString(127, u'Ä') + u'E';
        // In UTF-8 each Ä takes two bytes, so 127 of them and one E make 2 × 127 + 1 = 255 bytes.
        // The lower-case form has the same length, so the new name fits as well.
        QTest::addRow("%s: files and folders", place)
            << exfat << files + QStringList{longest} << folders;
        QTest::addRow("%s: nothing to change", place)
            << exfat << QStringList{QStringLiteral("a.txt")} << QStringList{};
    }
}

void TestUndoRun::undoPutsBackEveryName()
{
    QFETCH(bool, onExfat);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    makePlace(onExfat);
    for (const QString &name : files)
        QVERIFY(createNewFile(m_open + u'/' + name));
    for (const QString &name : folders)
        QVERIFY(QDir(m_open).mkdir(name));
    // Taken before the run and compared with a listing by the same helper after the undo, so the
    // two agree only if every name is back exactly, case included.
    const QStringList before = namesIn(m_open);
    runLower();
    const std::optional<convert::UndoPlan> plan = convert::planUndo(*m_undo);
    const bool changed = std::any_of(before.begin(), before.end(),
                                     [](const QString &name) { return name != name.toLower(); });
    QVERIFY(plan);
    // A run that renamed nothing still gives a plan, but an empty one. No plan at all means there
    // is no run to undo, which is what the end of this test expects once the undo is done.
    QCOMPARE(!plan->isEmpty(), changed);
    if (!changed)
        return;
    // Without this check, a run that did nothing would also pass the comparison after the undo.
    QVERIFY(namesIn(m_open) != before);
    RecordingReporter reporter;
    const convert::UndoOutcome outcome = convert::runUndo(*m_undo, *plan, reporter);
    QCOMPARE(namesIn(m_open), before);
    QVERIFY(reporter.left.empty());
    QCOMPARE(outcome.putBack, qsizetype(plan->renames.size()));
    // An undo is not undone in turn: the last run is gone.
    QVERIFY(!convert::planUndo(*m_undo));
    QVERIFY(!m_journal->lastRun());
}

void TestUndoRun::journalHoldsTheRunAsItWent()
{
    makePlace(false);
    QVERIFY(createNewFile(m_open + QStringLiteral("/B.TXT")));
    QVERIFY(createNewFile(m_open + QStringLiteral("/c.txt")));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Sub")));
    runLower();
    const std::optional<runtime::JournalRun> run = m_journal->lastRun();
    QVERIFY(run);
    QCOMPARE(run->folderPath, m_open);
    QCOMPARE(run->folder, identityAt(m_open));
    // Three items but two renames: c.txt is already in lower case and leaves no entry. The file
    // comes before the folder.
    QCOMPARE(run->renames.size(), std::size_t(2));
    QCOMPARE(run->renames[0].oldName, QStringLiteral("B.TXT"));
    QCOMPARE(run->renames[0].newName, QStringLiteral("b.txt"));
    // A rename keeps the inode, so the identity recorded for B.TXT must be the one now found under
    // b.txt.
    QCOMPARE(run->renames[0].item, identityAt(m_open + QStringLiteral("/b.txt")));
    QCOMPARE(run->renames[1].oldName, QStringLiteral("Sub"));
    QCOMPARE(run->renames[1].newName, QStringLiteral("sub"));
    QCOMPARE(run->renames[1].item, identityAt(m_open + QStringLiteral("/sub")));
    QCOMPARE(convert::undoQuestion(*convert::planUndo(*m_undo)),
             QStringLiteral("Put back the names of 2 items in %1?")
                 .arg(QDir::toNativeSeparators(m_open)));
}

void TestUndoRun::itemsChangedSinceAreLeftAndReported_data()
{
    QTest::addColumn<bool>("onExfat");
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint32>("number");
    for (const bool exfat : {false, true}) {
        const char *place = exfat ? "exfat" : "local";
        // The number is the error the reporter must receive for Hit.TXT. Renamed and removed share
        // one, since in both cases nothing bears the new name any more.
        QTest::addRow("%s: replaced by another item", place) << exfat << "replace" << 75;
        QTest::addRow("%s: renamed since", place) << exfat << "rename" << 53;
        QTest::addRow("%s: removed since", place) << exfat << "remove" << 53;
    }
    // Only a folder that tells case apart can hold the old name beside the new one.
    QTest::addRow("local: the old name taken") << false << "take" << 58;
}

void TestUndoRun::itemsChangedSinceAreLeftAndReported()
{
    QFETCH(bool, onExfat);
    QFETCH(QString, change);
    QFETCH(qint32, number);
    makePlace(onExfat);
    // A.TXT and Z.TXT stay untouched after the run. They show that an item which cannot be put
    // back does not stop the undo of the others.
    QVERIFY(createNewFile(m_open + QStringLiteral("/A.TXT")));
    QVERIFY(createNewFile(m_open + QStringLiteral("/Hit.TXT"), "user"));
    QVERIFY(createNewFile(m_open + QStringLiteral("/Z.TXT")));
    runLower(QStringLiteral("f"));
    const QString hit = m_open + QStringLiteral("/hit.txt");
    if (change == u"replace") {
        // The original is moved aside and not deleted. While it still exists, the new hit.txt must
        // have an identity of its own, and that is all that tells the two apart under the same
        // name.
        QVERIFY(QFile::rename(hit, m_open + QStringLiteral("/moved")));
        QVERIFY(createNewFile(hit, "other"));
    } else if (change == u"rename") {
        QVERIFY(QFile::rename(hit, m_open + QStringLiteral("/elsewhere.txt")));
    } else if (change == u"remove") {
        QVERIFY(QFile::remove(hit));
    } else {
        QVERIFY(createNewFile(m_open + QStringLiteral("/Hit.TXT"), "taker"));
    }
    // Listed after the change but before the undo, so the expected result differs from it only in
    // the two names that can be put back.
    const QStringList changed = namesIn(m_open);
    const std::optional<convert::UndoPlan> plan = convert::planUndo(*m_undo);
    QVERIFY(plan);
    RecordingReporter reporter;
    const convert::UndoOutcome outcome = convert::runUndo(*m_undo, *plan, reporter);
    QCOMPARE(reporter.left.size(), std::size_t(1));
    QCOMPARE(reporter.left[0].newName, QStringLiteral("hit.txt"));
    QCOMPARE(reporter.left[0].number, number);
    QCOMPARE(outcome.putBack, qsizetype(2));
    QCOMPARE(outcome.left, qsizetype(1));
    QStringList expected = changed;
    expected.replace(expected.indexOf(QStringLiteral("a.txt")), QStringLiteral("A.TXT"));
    expected.replace(expected.indexOf(QStringLiteral("z.txt")), QStringLiteral("Z.TXT"));
    // Changing case moves names in the order, because capitals sort before small letters. In the
    // replace case a.txt, hit.txt, moved, z.txt becomes A.TXT, Z.TXT, hit.txt, moved.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(namesIn(m_open), expected);
    // The names alone would not show whether the user's later file was overwritten, so its
    // contents are read too.
    if (change == u"replace" || change == u"take") {
        QFile other(change == u"take" ? m_open + QStringLiteral("/Hit.TXT") : hit);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), change == u"take" ? QByteArray("taker") : QByteArray("other"));
    }
    // The undo uses up the run even though one item was left, so that item is not offered again.
    QVERIFY(!convert::planUndo(*m_undo));
}

void TestUndoRun::changedFolderIsRefused()
{
    makePlace(false);
    QVERIFY(createNewFile(m_open + QStringLiteral("/A.TXT")));
    runLower();
    // The real folder moves away and another takes its path, holding a file with the very name the
    // run gave. Path and names all match; only the folder's identity differs.
    QVERIFY(QDir().rename(m_open, m_open + QStringLiteral(".real")));
    QVERIFY(QDir().mkdir(m_open));
    QVERIFY(createNewFile(m_open + QStringLiteral("/a.txt")));
    const std::optional<convert::UndoPlan> plan = convert::planUndo(*m_undo);
    QVERIFY(plan);
    RecordingReporter reporter;
    // Planning succeeds and the refusal comes from runUndo, as an exception for the whole undo and
    // not as a report for each item. Both folders must then be as they were.
    const std::optional<runtime::RuntimeError> refusal =
        errorOf([&] { convert::runUndo(*m_undo, *plan, reporter); });
    QVERIFY(refusal);
    QCOMPARE(refusal->number(), runtime::errors::PathNotFound);
    QVERIFY2(refusal->description().contains(QStringLiteral("no longer the folder")),
             qPrintable(refusal->description()));
    QCOMPARE(namesIn(m_open), QStringList{QStringLiteral("a.txt")});
    QCOMPARE(namesIn(m_open + QStringLiteral(".real")), QStringList{QStringLiteral("a.txt")});
    // Nothing was undone, so the run can still be, once its folder is back.
    QVERIFY(QDir(m_open).removeRecursively());
    QVERIFY(QDir().rename(m_open + QStringLiteral(".real"), m_open));
    // The plan is made anew from the journal, which shows that the refused attempt did not use up
    // the run.
    convert::runUndo(*m_undo, *convert::planUndo(*m_undo), reporter);
    QCOMPARE(namesIn(m_open), QStringList{QStringLiteral("A.TXT")});
}

void TestUndoRun::undoWorksWhileAnotherFolderIsOpen()
{
    makePlace(false);
    QVERIFY(createNewFile(m_open + QStringLiteral("/A.TXT")));
    runLower();
    const QString other = m_place->filePath(QStringLiteral("Other"));
    QVERIFY(QDir().mkdir(other));
    QVERIFY(createNewFile(other + QStringLiteral("/B.TXT")));
    // The undo has to go by the folder path in the journal and not by the working directory. The
    // B.TXT in the other folder must keep its name.
    QVERIFY(QDir::setCurrent(other));
    RecordingReporter reporter;
    convert::runUndo(*m_undo, *convert::planUndo(*m_undo), reporter);
    QCOMPARE(namesIn(m_open), QStringList{QStringLiteral("A.TXT")});
    QCOMPARE(namesIn(other), QStringList{QStringLiteral("B.TXT")});
}

void TestUndoRun::killedUndoIsResumed_data()
{
    QTest::addColumn<bool>("onExfat");
    QTest::addColumn<bool>("recorded");
    for (const bool exfat : {false, true}) {
        const char *place = exfat ? "exfat" : "local";
        QTest::addRow("%s: killed after a recorded put-back", place) << exfat << true;
        QTest::addRow("%s: killed before its record", place) << exfat << false;
    }
}

// An undo killed part-way leaves the names it put back, and the journal says so (or, killed
// between a rename and its record, the item says so): a second undo puts back the rest and
// leaves the others as they are, reporting nothing.
void TestUndoRun::killedUndoIsResumed()
{
    QFETCH(bool, onExfat);
    QFETCH(bool, recorded);
    makePlace(onExfat);
    for (const char *name : {"A.TXT", "B.TXT", "C.TXT"})
        QVERIFY(createNewFile(m_open + u'/' + QLatin1String(name)));
    runLower();
    std::optional<convert::UndoPlan> plan = convert::planUndo(*m_undo);
    QVERIFY(plan);
    QCOMPARE(plan->renames.size(), std::size_t(3));
    const runtime::JournalRename last = plan->renames.back();
    if (recorded) {
        // The steps of an undo are driven by hand to stop after one item. Passing false to end
        // leaves the run in the journal, so it can be planned again without the item already put
        // back.
        m_undo->begin(plan->folderPath, plan->folder);
        m_undo->putBack(last);
        m_undo->end(false);
    } else {
        // The name is put back behind the journal's back. It goes through a third name because on
        // exFAT the old and new names denote the same entry.
        QVERIFY(QFile::rename(m_open + u'/' + last.newName, m_open + QStringLiteral("/tmp")));
        QVERIFY(QFile::rename(m_open + QStringLiteral("/tmp"), m_open + u'/' + last.oldName));
    }
    plan = convert::planUndo(*m_undo);
    QVERIFY(plan);
    // With the record, two of the three renames remain. Without it the journal still lists all
    // three, and the undo must find for itself that one item already has its old name.
    QCOMPARE(plan->renames.size(), std::size_t(recorded ? 2 : 3));
    RecordingReporter reporter;
    convert::runUndo(*m_undo, *plan, reporter);
    QVERIFY(reporter.left.empty());
    QCOMPARE(namesIn(m_open), (QStringList{QStringLiteral("A.TXT"), QStringLiteral("B.TXT"),
                                           QStringLiteral("C.TXT")}));
}

// A journal that cannot be written changes nothing in the run; only its undo is refused.
void TestUndoRun::unwritableJournalLeavesTheRunAsItIs()
{
    makePlace(false);
    // A file where the state folder would go: the journal can be neither made nor written.
    const QString blocked = m_state->filePath(QStringLiteral("blocked"));
    QVERIFY(createNewFile(blocked));
    // A second journal, file system and undo, because the members made by init work on a journal
    // that can be written. This path lies beneath a plain file, so no folder can be created there.
    runtime::RenameJournal journal(blocked + QStringLiteral("/state"));
    runtime::NativeFileSystem files(&journal);
    runtime::NativeUndoFiles undo(files, journal);
    QVERIFY(createNewFile(m_open + QStringLiteral("/A.TXT")));
    QVERIFY(QDir(m_open).mkdir(QStringLiteral("Sub")));
    HeadlessControls controls(m_open);
    controls.files = 1;
    controls.folders = 1;
    controls.lower = true;
    // Must be set before the run that logs the warning. Qt Test also fails the test if the
    // announced message never arrives, so this checks that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be undone")));
    convert::runSetCase(files, controls);
    QVERIFY(controls.messages.empty());
    QCOMPARE(namesIn(m_open), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
    // An unusable journal makes planUndo throw, unlike the case of no run to undo, where it
    // returns no plan.
    const std::optional<runtime::RuntimeError> refusal = errorOf([&] { convert::planUndo(undo); });
    QVERIFY(refusal);
    QCOMPARE(refusal->number(), runtime::errors::PathFileAccessError);
    QVERIFY2(refusal->description().contains(QStringLiteral("cannot be undone")),
             qPrintable(refusal->description()));
}

void TestUndoRun::previewRecordsNothing()
{
    makePlace(false);
    QVERIFY(createNewFile(m_open + QStringLiteral("/A.TXT")));
    HeadlessControls controls(m_open);
    controls.files = 1;
    controls.lower = true;
    // Plans with the same journalling file system that a real run uses, but carries nothing out.
    // The rows show that there was a rename to record, and the journal file must not even have
    // been created.
    const convert::SetCasePlan plan = convert::planSetCase(*m_files, controls);
    QVERIFY(!plan.rows.empty());
    QVERIFY(!QFile::exists(m_journal->filePath()));
    QCOMPARE(namesIn(m_open), QStringList{QStringLiteral("A.TXT")});
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUndoRun)
#include "tst_undorun.moc"
