// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// `namesmith --undo FOLDER` on the program itself, with no display: its forms and exit
// statuses, and the undo of a run killed with SIGKILL at several points, on a local folder and
// on exFAT, where every rename goes in two steps and a temporary name may have to be cut.

#include "support/exfatmount.h"
#include "support/filecontents.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral(NAMESMITH_PROGRAM);

struct Result
{
    int status = -1;
    QString out;
    QString err;
};

// Files of these names, in a TempFolder's notation.
QByteArrayList filesNamed(const QStringList &names)
{
    QByteArrayList entries;
    for (const QString &name : names)
        entries.append("f:" + name.toUtf8() + "=x");
    return entries;
}

QByteArrayList sorted(QByteArrayList entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

const QByteArrayList Tree{"f:A.TXT=x",     "d:Other",    "f:Other/D.TXT=x",   "d:Sub",
                          "f:Sub/B.TXT=x", "d:Sub/Deep", "f:Sub/Deep/C.TXT=x"};

} // namespace

class TestTerminalUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void undoForms_data();
    void undoForms();
    void killedRunIsUndone_data();
    void killedRunIsUndone();
    void runOverSeveralFoldersIsUndone_data();
    void runOverSeveralFoldersIsUndone();

private:
    Result run(const QStringList &arguments);
    QProcessEnvironment environment() const;

    std::unique_ptr<ExfatMount> m_exfat;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_state;
};

void TestTerminalUndo::initTestCase()
{
    m_exfat = std::make_unique<ExfatMount>();
}

void TestTerminalUndo::cleanupTestCase()
{
    m_exfat.reset();
}

void TestTerminalUndo::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_state = m_temp->filePath(QStringLiteral("state"));
}

void TestTerminalUndo::cleanup()
{
    m_temp.reset();
}

QProcessEnvironment TestTerminalUndo::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_state);
    return environment;
}

Result TestTerminalUndo::run(const QStringList &arguments)
{
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(Program, arguments);
    Result result;
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = program.exitCode();
    result.out = QString::fromUtf8(program.readAllStandardOutput());
    result.err = QString::fromUtf8(program.readAllStandardError());
    return result;
}

void TestTerminalUndo::undoForms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("after");
    const QStringList lower{QStringLiteral("a.txt"), QStringLiteral("b.txt"),
                            QStringLiteral("sub")};
    const QStringList original{QStringLiteral("A.TXT"), QStringLiteral("B.TXT"),
                               QStringLiteral("Sub")};
    QTest::newRow("every name back") << "plain" << 0 << "" << original;
    QTest::newRow("the folder spelt another way") << "spelt" << 0 << "" << original;
    QTest::newRow("an item renamed since is left")
        << "renamed" << 1
        << "namesmith: cannot put back \"%1/b.txt\" as \"%1/B.TXT\": no item bears that name "
           "now; it was renamed or removed since (error 53)\n"
        << QStringList{QStringLiteral("A.TXT"), QStringLiteral("Sub"), QStringLiteral("moved")};
    QTest::newRow("the old name taken")
        << "taken" << 1
        << "namesmith: cannot put back \"%1/b.txt\" as \"%1/B.TXT\": another item already "
           "bears that name (error 58)\n"
        << QStringList{QStringLiteral("A.TXT"), QStringLiteral("B.TXT"), QStringLiteral("Sub"),
                       QStringLiteral("b.txt")};
    QTest::newRow("another folder than the last run's")
        << "other" << 2 << "namesmith: \"%2\" is not the folder of the last run, \"%1\"\n"
        << lower;
    QTest::newRow("the folder replaced at its path")
        << "replaced" << 2
        << "namesmith: The last run cannot be undone: \"%1\" is no longer the folder it renamed "
           "in; another item stands at its path (error 76)\n"
        << QStringList{};
    QTest::newRow("no last run") << "twice" << 2 << "namesmith: there is no last run to undo\n"
                                 << original;
    QTest::newRow("a damaged journal") << "damaged" << 2 << "damaged" << lower;
    QTest::newRow("with another option") << "option" << 2 << "--undo takes" << lower;
}

void TestTerminalUndo::undoForms()
{
    QFETCH(QString, form);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QStringList, after);
    const QString folder = QDir(m_temp->path()).canonicalPath() + QStringLiteral("/Card");
    const QString other = QDir(m_temp->path()).canonicalPath() + QStringLiteral("/Other");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Sub")));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(createNewFile(folder + QStringLiteral("/A.TXT")));
    QVERIFY(createNewFile(folder + QStringLiteral("/B.TXT")));
    const Result lowered = run({QStringLiteral("--lower"), QStringLiteral("-fd"), folder});
    QCOMPARE(lowered.status, 0);
    QStringList arguments{QStringLiteral("--undo"), folder};
    if (form == u"spelt") {
        arguments.last() = other + QStringLiteral("/../Card/");
    } else if (form == u"renamed") {
        QVERIFY(
            QFile::rename(folder + QStringLiteral("/b.txt"), folder + QStringLiteral("/moved")));
    } else if (form == u"taken") {
        QVERIFY(createNewFile(folder + QStringLiteral("/B.TXT")));
    } else if (form == u"other") {
        arguments.last() = other;
    } else if (form == u"replaced") {
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".real")));
        QVERIFY(QDir().mkdir(folder));
    } else if (form == u"twice") {
        QCOMPARE(run(arguments).status, 0);
    } else if (form == u"damaged") {
        QFile journal(m_state + QStringLiteral("/Namesmith/rename-journal"));
        QVERIFY(journal.open(QIODevice::Append));
        journal.write("renamed x y 1 2 00000000\n");
    } else if (form == u"option") {
        arguments.append(QStringLiteral("--lower"));
    }
    const Result undone = run(arguments);
    QCOMPARE(undone.status, status);
    const QString expected =
        QString(err).replace(QStringLiteral("%1"), folder).replace(QStringLiteral("%2"), other);
    if (form == u"damaged" || form == u"option")
        QVERIFY2(undone.err.contains(expected), qPrintable(undone.err));
    else
        QCOMPARE(undone.err, expected);
    if (status != 2)
        QCOMPARE(undone.out, QStringLiteral("%1 put back, %2 left\n").arg(3 - status).arg(status));
    QCOMPARE(namesIn(folder), after);
    if (form == u"replaced")
        QCOMPARE(
            namesIn(folder + QStringLiteral(".real")),
            (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("sub")}));
}

void TestTerminalUndo::killedRunIsUndone_data()
{
    QTest::addColumn<bool>("onExfat");
    QTest::addColumn<QByteArrayList>("entries");
    // The call of the run held until it is killed, and its number among those calls.
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("options");
    const QByteArrayList names = filesNamed({QStringLiteral("A.TXT"), QStringLiteral("B.TXT"),
                                             QStringLiteral("C.TXT"), QStringLiteral("D.TXT")});
    const QString files = QStringLiteral("-lf");
    // On a local folder every rename is one renameat2: held at the nth, n - 1 are done.
    for (const int at : {1, 2, 3, 4})
        QTest::addRow("local: killed at rename %d", at)
            << false << names << "renameat2" << at << files;
    // On exFAT each goes in two steps, each made by claiming the name it goes to first: held
    // at an odd claim, the item has its old name; at an even one, its temporary name.
    for (const int at : {1, 2, 3, 4, 6, 7})
        QTest::addRow("exfat: killed at claim %d", at) << true << names << "mknodat" << at << files;
    // The longest names exFAT takes: the temporary name holds only their start.
    const QByteArrayList longest =
        filesNamed({QString(255, u'Ä'), QString(253, u'B') + QStringLiteral(".X")});
    for (const int at : {2, 3, 4})
        QTest::addRow("exfat, 255 units: killed at claim %d", at)
            << true << longest << "mknodat" << at << files;
    // Through a tree the renames go from folder to folder, a folder's own after its items':
    // C.TXT, B.TXT, Deep, D.TXT, A.TXT, Other, Sub.
    for (const int at : {2, 3, 4, 6, 7})
        QTest::addRow("local tree: killed at rename %d", at)
            << false << Tree << "renameat2" << at << QStringLiteral("-lfdr");
    for (const int at : {3, 6})
        QTest::addRow("exfat tree: killed at claim %d", at)
            << true << Tree << "mknodat" << at << QStringLiteral("-lfdr");
}

// Whatever the run had done when it was killed, the undo puts it all back, and the item it had
// under a temporary name gets its whole old name again.
void TestTerminalUndo::killedRunIsUndone()
{
    QFETCH(bool, onExfat);
    QFETCH(QByteArrayList, entries);
    QFETCH(QString, held);
    QFETCH(int, at);
    QFETCH(QString, options);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to hold the run at a step");
    if (onExfat && !m_exfat->isMounted())
        QSKIP(qPrintable(m_exfat->unavailableReason()));
    TempFolder card(onExfat ? m_exfat->mountPoint() : m_temp->path());
    QVERIFY(card.isValid());
    QVERIFY2(card.create(entries), qPrintable(card.error()));
    const QString folder = card.path();
    const QByteArrayList before = card.listing();

    QProcess traced;
    traced.setProcessEnvironment(environment());
    // strace and the run in a process group of their own, killed together: SIGKILL reaches the
    // run also while strace holds it in a call.
    traced.setChildProcessModifier([] { ::setpgid(0, 0); });
    traced.start(strace,
                 {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                  QStringLiteral("-e"), QStringLiteral("trace=") + held, QStringLiteral("-e"),
                  QStringLiteral("inject=%1:delay_enter=6000000:when=%2").arg(held).arg(at),
                  Program, options, folder});
    QVERIFY(traced.waitForStarted());
    // Long enough for the run to reach the held call, far shorter than the hold.
    QThread::msleep(2500);
    QCOMPARE(traced.state(), QProcess::Running);
    QCOMPARE(::kill(-pid_t(traced.processId()), SIGKILL), 0);
    QVERIFY(traced.waitForFinished(30000));
    QVERIFY2(card.listing() != before || at == 1, "the run was killed before it renamed anything");

    const Result undone = run({QStringLiteral("--undo"), folder});
    QCOMPARE(undone.err, QString());
    QCOMPARE(undone.status, 0);
    QCOMPARE(card.listing(), before);
}

// A run over several folders is one run: the undo of the first folder given puts back the
// names in all of them, a folder's own name before its items'. A folder of the run that is
// another item now is left, each of its items named once.
void TestTerminalUndo::runOverSeveralFoldersIsUndone_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::newRow("two folders given") << "two" << 0 << "";
    QTest::newRow("a tree") << "tree" << 0 << "";
    // A run over files alone keeps the folders' names, so the paths the journal holds still
    // lead there, through the link; the folder is looked for as the walk met it, inside.
    const QString movedOut = QStringLiteral(
        "namesmith: cannot put back \"%1/Sub/%2\" as \"%1/Sub/%3\": The last run cannot be "
        "undone: \"%1/Sub%4\" is no longer the folder it renamed in; another item stands at "
        "its path (error 76)\n");
    QTest::newRow("a subfolder moved out, a link left")
        << "moved out" << 1 << movedOut.arg("%1", "Deep/c.txt", "Deep/C.TXT", "/Deep");
    QTest::newRow("a folder above moved out, a link left")
        << "moved out above" << 1
        << movedOut.arg("%1", "b.txt", "B.TXT", "") +
               movedOut.arg("%1", "Deep/c.txt", "Deep/C.TXT", "/Deep");
    QTest::newRow("a subfolder replaced since")
        << "replaced" << 1
        << "namesmith: cannot put back \"%1/Sub/deep\" as \"%1/Sub/Deep\": another item bears "
           "that name now; the one the run renamed was replaced or moved (error 75)\n"
           "namesmith: cannot put back \"%1/Sub/Deep/c.txt\" as \"%1/Sub/Deep/C.TXT\": No such "
           "file or directory (error 76)\n";
}

void TestTerminalUndo::runOverSeveralFoldersIsUndone()
{
    QFETCH(QString, form);
    QFETCH(int, status);
    QFETCH(QString, err);
    TempFolder firstFolder(m_temp->path());
    TempFolder secondFolder(m_temp->path());
    QVERIFY(firstFolder.create(Tree));
    QVERIFY(secondFolder.create({"f:E.TXT=x"}));
    const QString first = firstFolder.path();
    const QString second = secondFolder.path();
    const bool movedOut = form.startsWith(u"moved out");
    const Result lowered = run(form == u"two" ? QStringList{QStringLiteral("-lf"), first, second}
                               : movedOut     ? QStringList{QStringLiteral("-lfr"), first}
                                              : QStringList{QStringLiteral("-lfdr"), first});
    QCOMPARE(lowered.err, QString());
    QCOMPARE(lowered.status, 0);
    if (form == u"two") {
        // Only the folder the run began in stands for it.
        QCOMPARE(run({QStringLiteral("--undo"), second}).status, 2);
        QCOMPARE(namesIn(second), QStringList{QStringLiteral("e.txt")});
    }
    if (form == u"replaced") {
        const QString deep = first + QStringLiteral("/sub/deep");
        QVERIFY(QDir().rename(deep, first + QStringLiteral("/moved")));
        QVERIFY(QDir().mkdir(deep));
        QVERIFY(createNewFile(deep + QStringLiteral("/c.txt")));
    }
    // Another user moves a folder of the tree out of it and leaves a link to it in its place.
    const QString outside = m_temp->path() + QStringLiteral("/outside");
    if (form == u"moved out") {
        QVERIFY(QDir().rename(first + QStringLiteral("/Sub/Deep"), outside));
        QVERIFY(QFile::link(outside, first + QStringLiteral("/Sub/Deep")));
    }
    if (form == u"moved out above") {
        QVERIFY(QDir().rename(first + QStringLiteral("/Sub"), outside));
        QVERIFY(QFile::link(outside, first + QStringLiteral("/Sub")));
    }

    const Result undone = run({QStringLiteral("--undo"), first});
    QCOMPARE(undone.err, QString(err).replace(QStringLiteral("%1"), first));
    QCOMPARE(undone.status, status);
    if (movedOut) {
        // What was moved out keeps the names the run gave; the rest of the tree is put back.
        QCOMPARE(namesIn(form == u"moved out" ? outside : outside + QStringLiteral("/Deep")),
                 QStringList{QStringLiteral("c.txt")});
        QCOMPARE(namesIn(first), (QStringList{"A.TXT", "Other", "Sub"}));
        QCOMPARE(namesIn(first + QStringLiteral("/Other")), QStringList{QStringLiteral("D.TXT")});
        if (form == u"moved out")
            QCOMPARE(namesIn(first + QStringLiteral("/Sub")), (QStringList{"B.TXT", "Deep"}));
        else
            QCOMPARE(namesIn(outside), (QStringList{"Deep", "b.txt"}));
    } else if (form == u"replaced") {
        QCOMPARE(firstFolder.listing(),
                 sorted({"f:A.TXT=x", "d:Other", "f:Other/D.TXT=x", "d:Sub", "f:Sub/B.TXT=x",
                         "d:Sub/deep", "f:Sub/deep/c.txt=x", "d:moved", "f:moved/c.txt=x"}));
    } else {
        QCOMPARE(firstFolder.listing(), sorted(Tree));
    }
    QCOMPARE(namesIn(second), QStringList{QStringLiteral("E.TXT")});
}

QTEST_GUILESS_MAIN(TestTerminalUndo)
#include "tst_terminalundo.moc"
