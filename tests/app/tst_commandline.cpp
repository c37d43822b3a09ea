// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line `namesmith [FOLDER]`: what it asks for, and what taking it does to the
// working directory and the two output streams.

#include "app/commandline.h"
#include "runtime/programarguments.h"
#include "support/tempfolder.h"
#include "version.h"

#include <QDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

using app::CommandLine;
using app::Decision;

// An output stream the test reads back.
class Capture
{
public:
    // std::tmpfile opens a nameless file for both writing and reading, and the system deletes it
    // once it is closed. The code under test writes to it through stream(), and text() reads it
    // back.
    Capture() : m_file(std::tmpfile()) {}
    ~Capture() { std::fclose(m_file); }
    // A copy would hold the same FILE pointer, and the second destructor would close a stream that
    // is already closed.
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    std::FILE *stream() const { return m_file; }
    // Switching one stdio stream from writing to reading needs a flush or a repositioning in
    // between. The flush and the rewind do that and also go back to the first byte, so a second
    // call returns the same text again rather than nothing.
    QString text() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[512];
        // Runs until fread delivers nothing: 700 bytes come as 512 and then 188. The pieces are
        // joined as bytes and decoded after the loop, since a multi-byte character may lie across
        // the end of the buffer.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, static_cast<qsizetype>(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    std::FILE *m_file;
};

QString versionLine()
{
    return QStringLiteral("namesmith %1.%2.%3.%4\n")
        .arg(version::Major)
        .arg(version::Minor)
        .arg(version::Patch)
        .arg(version::Revision);
}

} // namespace

// The data tables pass their cells through Qt's meta-type system, which has to know these enums
// before addColumn and QFETCH can use them. The macro belongs at global scope, hence after the
// unnamed namespace.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(app::QtOptions)
Q_DECLARE_METATYPE(Decision::Next)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // The working directory belongs to the whole process, and taking a folder changes it. Qt Test
    // calls init and cleanup around each data row, also when the row fails, so no row starts in a
    // folder that the one before it entered.
    void init() { m_start = QDir::currentPath(); }
    void cleanup() { QVERIFY(QDir::setCurrent(m_start)); }

    void reads_data();
    void reads();
    void takesFolder_data();
    void takesFolder();
    void takesNothingElseBeforeQt_data();
    void takesNothingElseBeforeQt();
    void keepsNamesThatAreNotUtf8();
    void readsATerminalRun_data();
    void readsATerminalRun();
    void readsAnUndo_data();
    void readsAnUndo();

private:
    QString m_start;
};

void TestCommandLine::reads_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("folder"); // "-" for none
    QTest::addColumn<QString>("text");   // what the text must hold

    using A = CommandLine::Action;
    QTest::newRow("no argument starts in the working directory")
        << QStringList{} << A::Start << "-" << QString();
    QTest::newRow("a folder is taken as given")
        << QStringList{"Some Folder"} << A::Start << "Some Folder" << QString();
    // reads() turns a missing folder into "-", so the empty string expected here shows that the
    // folder holds a value, though an empty one.
    QTest::newRow("an empty argument is a folder, not none")
        << QStringList{""} << A::Start << "" << QString();
    QTest::newRow("after -- a name starting with a dash is a folder")
        << QStringList{"--", "-v"} << A::Start << "-v" << QString();
    QTest::newRow("--help prints the usage") << QStringList{"--help"} << A::Print << "-"
                                             << "Usage: namesmith [FOLDER]\n";
    QTest::newRow("-h prints the usage") << QStringList{"-h"} << A::Print << "-"
                                         << "Usage: namesmith [FOLDER]\n";
    QTest::newRow("--help wins over a folder")
        << QStringList{"/no/such/folder", "--help"} << A::Print << "-"
        << "Usage:";
    QTest::newRow("--version prints the version record")
        << QStringList{"--version"} << A::Print << "-" << versionLine();
    QTest::newRow("-v prints the version record")
        << QStringList{"-v"} << A::Print << "-" << versionLine();
    QTest::newRow("two folders are refused") << QStringList{"a", "b"} << A::Refuse << "-"
                                             << "namesmith: one folder at most, not 2";
    QTest::newRow("an unknown option is refused by name")
        << QStringList{"--bogus"} << A::Refuse << "-"
        << "namesmith: Unknown option 'bogus'.";
    QTest::newRow("beside Qt's own options only the others are named")
        << QStringList{"-style", "Fusion", "--bogus"} << A::Refuse << "-"
        << "namesmith: Unknown option 'bogus'.\n";
    QTest::newRow("several that are not Qt's are all named")
        << QStringList{"--bogus", "-reverse", "-odd"} << A::Refuse << "-"
        << "namesmith: Unknown options: bogus, odd.\n";
    QTest::newRow("a refusal points to --help") << QStringList{"a", "b"} << A::Refuse << "-"
                                                << "Try 'namesmith --help'";
}

void TestCommandLine::reads()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, folder);
    QFETCH(QString, text);

    const CommandLine line = app::readCommandLine(QStringList{"namesmith"} + arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.folder.value_or("-"), folder);
    // Every string contains the empty one, so rows with no text, such as those that start the
    // program, leave line.text unchecked.
    QVERIFY2(line.text.contains(text), qPrintable(line.text));
    if (action == CommandLine::Action::Print && text == versionLine())
        QCOMPARE(line.text, versionLine());
}

void TestCommandLine::takesFolder_data()
{
    QTest::addColumn<QString>("argument"); // in the temporary folder; "" for none
    QTest::addColumn<app::QtOptions>("qtOptions");
    QTest::addColumn<Decision::Next>("next");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorText"); // what the standard error must hold; "" for nothing
    QTest::addColumn<bool>("entered");      // the working directory is the folder given

    using N = Decision::Next;
    // Each case is entered twice, since a plain folder holds no option and must be treated alike
    // before and after Qt has taken its own. That makes ten rows from five cases.
    for (const app::QtOptions qt : {app::QtOptions::MayBeThere, app::QtOptions::Taken}) {
        const char *when = qt == app::QtOptions::Taken ? "after Qt" : "before Qt";
        QTest::addRow("a folder becomes the working directory, %s", when)
            << "Work" << qt << N::Open << 0 << "" << true;
        QTest::addRow("a relative folder is found from the working directory, %s", when)
            << "Work/Sub/.." << qt << N::Open << 0 << "" << true;
        // The %1 in the expected message is not part of the row's name. takesFolder() replaces it
        // with the path of the temporary folder, which is unknown until the row runs.
        QTest::addRow("a missing folder is refused with status 2, %s", when)
            << "Missing" << qt << N::End << 2
            << "namesmith: Cannot open folder \"%1/Missing\": No such file or directory" << false;
        QTest::addRow("a file is not a folder, %s", when)
            << "File.txt" << qt << N::End << 2
            << "namesmith: Cannot open folder \"%1/File.txt\": Not a directory" << false;
        QTest::addRow("a folder that cannot be entered is refused, %s", when)
            << "Locked" << qt << N::End << 2
            << "namesmith: Cannot open folder \"%1/Locked\": Permission denied" << false;
    }
}

void TestCommandLine::takesFolder()
{
    QFETCH(QString, argument);
    QFETCH(app::QtOptions, qtOptions);
    QFETCH(Decision::Next, next);
    QFETCH(int, status);
    QFETCH(QString, errorText);
    QFETCH(bool, entered);

    if (argument == "Locked" && ::geteuid() == 0)
        QSKIP("root enters any folder, whatever its permissions");
    TempFolder temp;
    QVERIFY2(temp.create({"d:Work", "d:Work/Sub", "f:File.txt=x", "d:Locked"}),
             qPrintable(temp.error()));
    // An empty permission set takes away read, write and execute. Without execute permission a
    // folder cannot be entered, which brings about the "Permission denied" case.
    QVERIFY(QFile::setPermissions(temp.path() + "/Locked", QFileDevice::Permissions()));
    // The folder is named absolutely, but the relative case is read from the temporary folder.
    QVERIFY(QDir::setCurrent(temp.path()));
    // The slash in "Work/" decides: "Work/Sub/.." stays relative, while "Work" does not match and
    // becomes an absolute path, like the other names.
    const QString folder = argument.startsWith("Work/") ? argument : temp.path() + '/' + argument;

    Capture out;
    Capture err;
    const Decision decision =
        app::takeCommandLine({"namesmith", folder}, qtOptions, out.stream(), err.stream());
    // Comes before the first comparison because a failing QCOMPARE returns from the function at
    // once, and the folder would then still be locked when temp is destroyed.
    QFile::setPermissions(temp.path() + "/Locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(decision.next, next);
    QCOMPARE(decision.status, status);
    QCOMPARE(out.text(), QString());
    if (errorText.isEmpty())
        QCOMPARE(err.text(), QString());
    else
        QCOMPARE(err.text(), errorText.arg(temp.path()) + '\n');
    // canonicalPath() resolves symbolic links, as the system does for the current directory, so a
    // temporary folder reached through a link still matches. Comparing the result with entered
    // tests the refusals as well: there Work must not have become the working directory.
    QCOMPARE(QDir::currentPath() == QDir(temp.path() + "/Work").canonicalPath(), entered);
}

void TestCommandLine::takesNothingElseBeforeQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<app::QtOptions>("qtOptions");
    QTest::addColumn<Decision::Next>("next");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("errorWritten");

    using N = Decision::Next;
    using Q = app::QtOptions;
    // Fusion has to be read as the value of -style. Counted as a folder, it would make two
    // together with "/", and the line would be refused instead of waiting.
    QTest::newRow("an option that may be Qt's waits for Qt, folder not entered")
        << QStringList{"-style", "Fusion", "/"} << Q::MayBeThere << N::TakeAfterQt << 0 << false;
    QTest::newRow("once Qt has taken its own, an unknown option is refused")
        << QStringList{"-style", "Fusion"} << Q::Taken << N::End << 2 << true;
    QTest::newRow("Qt's options with two dashes wait for Qt too")
        << QStringList{"--platform", "offscreen", "--reverse"} << Q::MayBeThere << N::TakeAfterQt
        << 0 << false;
    QTest::newRow("a Qt option given with its value after = waits for Qt")
        << QStringList{"-style=Fusion"} << Q::MayBeThere << N::TakeAfterQt << 0 << false;
    // Qt would need a display before it could say the option is not its own.
    QTest::newRow("an option that is not Qt's is refused at once, before Qt")
        << QStringList{"--bogus"} << Q::MayBeThere << N::End << 2 << true;
    QTest::newRow("with one dash too")
        << QStringList{"-bogus"} << Q::MayBeThere << N::End << 2 << true;
    QTest::newRow("beside Qt's own options as well")
        << QStringList{"-style", "Fusion", "--bogus"} << Q::MayBeThere << N::End << 2 << true;
    QTest::newRow("a Qt option's name as a prefix is no Qt option")
        << QStringList{"--platformx"} << Q::MayBeThere << N::End << 2 << true;
    QTest::newRow("two folders are refused at once, before Qt")
        << QStringList{"/", "/tmp"} << Q::MayBeThere << N::End << 2 << true;
    QTest::newRow("--version answers before Qt, on the standard output")
        << QStringList{"--version"} << Q::MayBeThere << N::End << 0 << false;
}

void TestCommandLine::takesNothingElseBeforeQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(app::QtOptions, qtOptions);
    QFETCH(Decision::Next, next);
    QFETCH(int, status);
    QFETCH(bool, errorWritten);

    Capture out;
    Capture err;
    const QString before = QDir::currentPath();
    const Decision decision = app::takeCommandLine(QStringList{"namesmith"} + arguments, qtOptions,
                                                   out.stream(), err.stream());
    QCOMPARE(decision.next, next);
    QCOMPARE(decision.status, status);
    QCOMPARE(!err.text().isEmpty(), errorWritten);
    // Works in both directions: the record must be there for --version and must not be what the
    // other rows print.
    QCOMPARE(out.text() == versionLine(), arguments.contains("--version"));
    QCOMPARE(QDir::currentPath(), before);
}

// A folder name is bytes: one that is not UTF-8 must reach chdir unchanged.
void TestCommandLine::keepsNamesThatAreNotUtf8()
{
    TempFolder temp;
    // In UTF-8 the byte E9 opens a three-byte sequence, and here nothing follows it, so a plain
    // UTF-8 decoding would replace it and lose the name.
    QVERIFY2(temp.create({"d:Caf\xe9"}), qPrintable(temp.error()));
    QByteArray path = temp.pathBytes() + "/Caf\xe9";
    char name[] = "namesmith";
    // programArguments() receives the bytes in the form main does: writable pointers closed by a
    // null, with a count that leaves the null out. The path is kept in a variable because argv
    // points into it.
    char *argv[] = {name, path.data(), nullptr};
    const QStringList arguments = runtime::programArguments(2, argv);
    QCOMPARE(arguments.size(), 2);
    Capture out;
    Capture err;
    const Decision decision =
        app::takeCommandLine(arguments, app::QtOptions::MayBeThere, out.stream(), err.stream());
    QCOMPARE(decision.next, Decision::Next::Open);
    // getcwd gives the raw bytes. QDir::currentPath() would pass them through a decoding first and
    // could hide a change. The system reports the path without symbolic links, so the comparison
    // needs pathBytes() to be free of them too.
    char cwd[4096];
    QVERIFY(::getcwd(cwd, sizeof cwd) != nullptr);
    QCOMPARE(QByteArray(cwd), path);
}

void TestCommandLine::readsATerminalRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("request"); // l/u, f, d, r, n as asked, then ':' and the folders

    using A = CommandLine::Action;
    QTest::newRow("long options") << QStringList{"--lower", "--files", "Card"} << A::RunInTerminal
                                  << "lf:Card";
    QTest::newRow("short options together, as GNU tools take them")
        << QStringList{"-udr", "Card"} << A::RunInTerminal << "udr:Card";
    QTest::newRow("short options apart")
        << QStringList{"-u", "-f", "-d", "Card"} << A::RunInTerminal << "ufd:Card";
    // The letters come in the fixed order in which readsATerminalRun() adds them, not in the order
    // typed, so --dry-run given first still appears last, as n.
    QTest::newRow("a dry run") << QStringList{"--dry-run", "-lf", "Card"} << A::RunInTerminal
                               << "lfn:Card";
    QTest::newRow("several folders")
        << QStringList{"--upper", "--folders", "a", "b c"} << A::RunInTerminal << "ud:a,b c";
    QTest::newRow("a folder named like an option after --")
        << QStringList{"-lf", "--", "-r"} << A::RunInTerminal << "lf:-r";
    QTest::newRow("--help wins") << QStringList{"--lower", "--files", "x", "--help"} << A::Print
                                 << "";
    QTest::newRow("an unknown option beside the terminal's is refused")
        << QStringList{"--lower", "--files", "--bogus", "x"} << A::Refuse << "";
}

void TestCommandLine::readsATerminalRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, request);

    const CommandLine line = app::readCommandLine(QStringList{"namesmith"} + arguments);
    QCOMPARE(line.action, action);
    if (action != CommandLine::Action::RunInTerminal)
        return;
    const terminal::TerminalRequest &asked = line.request;
    // Encodes the request as one short string so that a row can state it in full: lower case,
    // files and the folder Card give "lf:Card". Whatever is not Lower is written as u.
    QString seen = asked.letterCase == terminal::LetterCase::Lower ? "l" : "u";
    seen += QString(asked.treatFiles ? "f" : "") + (asked.treatFolders ? "d" : "") +
            (asked.recursive ? "r" : "") + (asked.dryRun ? "n" : "");
    QCOMPARE(seen + ":" + asked.folders.join(u','), request);
}

void TestCommandLine::readsAnUndo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("folder");

    using A = CommandLine::Action;
    QTest::newRow("--undo FOLDER") << QStringList{"--undo", "Card"} << A::UndoInTerminal << "Card";
    QTest::newRow("--undo=FOLDER") << QStringList{"--undo=a b"} << A::UndoInTerminal << "a b";
    // --undo needs its folder, takes no more than one and does not mix with the options of a run.
    // The folder column stays empty in these rows because a refusal's folder is not compared.
    QTest::newRow("no folder") << QStringList{"--undo"} << A::Refuse << "";
    QTest::newRow("a second folder") << QStringList{"--undo", "a", "b"} << A::Refuse << "";
    QTest::newRow("with a run's option") << QStringList{"--undo", "a", "-l"} << A::Refuse << "";
    QTest::newRow("--help wins") << QStringList{"--undo", "a", "--help"} << A::Print << "";
}

void TestCommandLine::readsAnUndo()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, folder);

    const CommandLine line = app::readCommandLine(QStringList{"namesmith"} + arguments);
    QCOMPARE(line.action, action);
    if (action == CommandLine::Action::UndoInTerminal)
        QCOMPARE(line.folder.value_or(QString()), folder);
    // What is left applies to an accepted undo: the same arguments go through takeCommandLine(),
    // which must pass the folder on in the decision without waiting for Qt, although it is told
    // that Qt options may be there.
    if (action != CommandLine::Action::UndoInTerminal)
        return;
    Capture out;
    Capture err;
    const Decision decision =
        app::takeCommandLine(QStringList{"namesmith"} + arguments, app::QtOptions::MayBeThere,
                             out.stream(), err.stream());
    QCOMPARE(decision.next, Decision::Next::UndoInTerminal);
    QCOMPARE(decision.undoFolder, folder);
}

// This main creates a QCoreApplication, so the suite runs without a display.
QTEST_GUILESS_MAIN(TestCommandLine)

#include "tst_commandline.moc"
