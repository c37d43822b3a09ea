// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a whole, each case in a process of its own: this executable, started again
// with --child, runs the real start of the program on a folder and a settings store of the
// test's making, acts as the user would, and ends as the program ends. The message boxes are
// printed to the standard output instead of shown, so the parent reads what the user saw.

#include "runtime/forwardingfilesystem.h"
#include "runtime/messageservice.h"
#include "runtime/nativefilesystem.h"
#include "runtime/qsettingsstore.h"
#include "support/platformfacts.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

class PrintingMessages : public runtime::MessageService
{
public:
    void showMessage(const QString &prompt, int buttons, const QString &title) override
    {
        const bool mainShown = ui::mainWindow && ui::mainWindow->isVisible();
        std::printf("message [%s] buttons %d main %s: %s\n", qPrintable(title), buttons,
                    mainShown ? "shown" : "not shown", qPrintable(QString(prompt).simplified()));
        std::fflush(stdout);
    }
};

void clickButton(const char *name)
{
    ui::mainWindow->findChild<QPushButton *>(QLatin1String(name))->click();
}

// How a case of the program goes; the child process is told by the number.
enum class Scenario
{
    Exit,
    AutoClose,
    FolderGone,
    WorkingDirectoryGone,
    SaveFails,
    // The run meets a failure that is no runtime error: a fault of the program, or no memory.
    ProgramFault,
    NoMemory,
};

// The file system of the run, failing as the scenario says once the run asks for a name.
class FaultyFileSystem : public runtime::ForwardingFileSystem
{
public:
    FaultyFileSystem(runtime::FileSystem &files, Scenario scenario)
        : ForwardingFileSystem(files), m_scenario(scenario)
    {
    }

    QString findFirstEntry(const QString &pattern, int attributes) override
    {
        if (m_scenario == Scenario::ProgramFault)
            throw std::logic_error("planted fault");
        if (m_scenario == Scenario::NoMemory)
            throw std::bad_alloc();
        return m_files.findFirstEntry(pattern, attributes);
    }

private:
    Scenario m_scenario;
};

// What the user does once the main window is up.
void act(Scenario scenario, const QString &work)
{
    switch (scenario) {
    case Scenario::Exit:
    case Scenario::SaveFails:
        clickButton("exitButton");
        return;
    case Scenario::AutoClose:
    case Scenario::ProgramFault:
    case Scenario::NoMemory:
        clickButton("setCaseButton");
        return;
    case Scenario::WorkingDirectoryGone:
        return;
    case Scenario::FolderGone: {
        auto *folderList = ui::mainWindow->findChild<QListView *>(QStringLiteral("folderList"));
        QDir(work + "/Sub").removeRecursively();
        const QModelIndex sub = folderList->model()->index(folderList->model()->rowCount() - 1, 0);
        folderList->scrollTo(sub);
        QTest::mouseClick(folderList->viewport(), Qt::LeftButton, {},
                          folderList->visualRect(sub).center());
        return;
    }
    }
}

int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto scenario = Scenario(QByteArray(argv[2]).toInt());
    const QString work = QString::fromLocal8Bit(argv[3]);
    if (!QDir::setCurrent(work))
        return 99;
    runtime::NativeFileSystem native;
    FaultyFileSystem files(native, scenario);
    runtime::QSettingsStore settings(QString::fromLocal8Bit(argv[4]));
    PrintingMessages messages;
    if (scenario == Scenario::WorkingDirectoryGone)
        QDir(work).removeRecursively();
    QTimer::singleShot(0, [&] { act(scenario, work); });
    // A program that fails to end is a failure of its own, not a hung test.
    QTimer::singleShot(30000, [] { std::_Exit(98); });
    ui::startProgram(files, settings, messages);
    std::printf("started\n");
    std::fflush(stdout);
    const int status = QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("ended\n");
    return status;
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void endsWithTheStatusAndMessagesOfEachScenario_data();
    void endsWithTheStatusAndMessagesOfEachScenario();
    void answersItsCommandLine_data();
    void answersItsCommandLine();
    void opensOnTheFolderGiven();
};

void TestProgram::endsWithTheStatusAndMessagesOfEachScenario_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("storedFiles"); // "Files" before the start; empty: absent
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");  // lines the standard output must hold
    QTest::addColumn<QString>("errorOutput"); // what the standard error must hold
    QTest::addColumn<QString>("storedAfter"); // "Key=text" after the end; "absent" for none

    QTest::newRow("E&xit ends with status 0")
        << Scenario::Exit << QString() << 0 << QStringList{"started", "ended"} << QString()
        << "Results=0";
    QTest::newRow("Auto Close ends with status 0 after the run")
        << Scenario::AutoClose << QString() << 0 << QStringList{"started", "ended"} << QString()
        << "Results=1";
    QTest::newRow("a stored option no check box holds is passed over, and saved afresh")
        << Scenario::Exit << "3" << 0 << QStringList{"started", "ended"} << QString() << "Files=1";
    QTest::newRow("click on a folder that has gone: report, status 1")
        << Scenario::FolderGone << QString() << 1
        << QStringList{"started", "message [Namesmith] buttons 0 main shown: Run-time error "
                                  "'76':"}
        << "Run-time error '76'"
        << "absent";
    QTest::newRow("started in a folder that has gone: report before the window shows")
        << Scenario::WorkingDirectoryGone << QString() << 1
        << QStringList{"message [Namesmith] buttons 0 main not shown: Run-time error"}
        << "Run-time error"
        << "absent";
    // The numbers are the report's own, for a failure that carries none.
    QTest::newRow("a fault of the program in a run: report as error 51, status 1")
        << Scenario::ProgramFault << QString() << 1
        << QStringList{"started", "message [Namesmith] buttons 0 main shown: Run-time error "
                                  "'51': Internal error: planted fault"}
        << "Namesmith: Run-time error '51': Internal error: planted fault"
        << "absent";
    QTest::newRow("no memory in a run: report as error 7, status 1")
        << Scenario::NoMemory << QString() << 1
        << QStringList{"started", "message [Namesmith] buttons 0 main shown: Run-time error "
                                  "'7': Out of memory"}
        << "Namesmith: Run-time error '7': Out of memory"
        << "absent";
    QTest::newRow("failed save: report, status 1")
        << Scenario::SaveFails << QString() << 1
        << QStringList{"started", "message [Namesmith] buttons 0 main shown: Run-time error"}
        << "Run-time error"
        << "absent";
}

void TestProgram::endsWithTheStatusAndMessagesOfEachScenario()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, storedFiles);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, errorOutput);
    QFETCH(QString, storedAfter);
    if (scenario == Scenario::WorkingDirectoryGone &&
        !platformfacts::workingDirectoryCanBeRemoved())
        QSKIP("Windows does not remove a folder that a process has as its working directory");

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString work = temp.path() + "/Work";
    const QString settingsFolder = temp.path() + "/settings";
    QVERIFY(QDir().mkpath(work + "/Sub"));
    QVERIFY(QDir().mkpath(settingsFolder));
    QFile readMe(work + "/ReadMe.TXT");
    QVERIFY(readMe.open(QIODevice::WriteOnly));
    readMe.close();
    {
        runtime::QSettingsStore settings(settingsFolder);
        if (scenario == Scenario::AutoClose)
            settings.writeSetting("Namesmith", "Options", "Results", "1");
        if (!storedFiles.isEmpty())
            settings.writeSetting("Namesmith", "Options", "Files", storedFiles);
    }
    if (scenario == Scenario::SaveFails) {
        // The store's folder is taken by a file, so nothing can be written under it.
        QVERIFY(QDir(settingsFolder).removeRecursively());
        QFile blocker(settingsFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--child", QString::number(int(scenario)), work, settingsFolder});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == exitCode, qPrintable(out + err));
    for (const QString &line : output)
        QVERIFY2(out.contains(line), qPrintable(out));
    if (exitCode != 0)
        QVERIFY2(!out.contains("ended"), "nothing of the program runs after the report");
    if (!errorOutput.isEmpty())
        QVERIFY2(err.contains(errorOutput), qPrintable(err));

    if (scenario == Scenario::SaveFails)
        return;
    runtime::QSettingsStore settings(settingsFolder);
    const QString key = storedAfter == "absent" ? "Results" : storedAfter.section('=', 0, 0);
    const QString text = settings.readSetting("Namesmith", "Options", key, qint16(-7));
    QCOMPARE(text == "-7" ? QStringLiteral("absent") : key + '=' + text, storedAfter);
    if (scenario == Scenario::AutoClose)
        QVERIFY(QFile::exists(work + "/readme.txt"));
}

// The program itself, as built, with a command line that ends it before any window.
void TestProgram::answersItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // "%1" stands for the temporary folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");      // the standard output, exactly
    QTest::addColumn<QString>("errorOutput"); // what the standard error must hold
    QTest::addColumn<bool>("noDisplay");      // started with no display to connect to

    const QString version =
        QString::fromLatin1(platformfacts::textLines("namesmith " NAMESMITH_VERSION "\n"));
    QTest::newRow("--version prints the version record and ends")
        << QStringList{"--version"} << 0 << version << QString() << false;
    QTest::newRow("--version with Qt's own options")
        << QStringList{"-platform", "offscreen", "--version"} << 0 << version << QString() << false;
    QTest::newRow("--help prints the usage and ends")
        << QStringList{"--help"} << 0 << "Usage: namesmith [FOLDER]" << QString() << false;
    QTest::newRow("a missing folder: message naming it and the reason, status 2")
        << QStringList{"%1/Missing"} << 2 << QString()
        << "namesmith: Cannot open folder \"%1/Missing\": " + platformfacts::noSuchItemReason()
        << false;
    QTest::newRow("a file for a folder: message, status 2")
        << QStringList{"%1/File.txt"} << 2 << QString()
        << "namesmith: Cannot open folder \"%1/File.txt\": " + platformfacts::notAFolderReason()
        << false;
    QTest::newRow("a missing folder after Qt's own options: message, status 2")
        << QStringList{"-platform", "offscreen", "%1/Missing"} << 2 << QString()
        << "namesmith: Cannot open folder \"%1/Missing\": " + platformfacts::noSuchItemReason()
        << false;
    QTest::newRow("two folders: refused, status 2")
        << QStringList{"%1", "%1"} << 2 << QString() << "namesmith: one folder at most" << false;
    QTest::newRow("an unknown option: refused, status 2")
        << QStringList{"--bogus"} << 2 << QString() << "namesmith: Unknown option 'bogus'."
        << false;
    // Without a display Qt cannot start, so the refusal must come before it.
    QTest::newRow("an unknown option with no display: refused, status 2")
        << QStringList{"--bogus"} << 2 << QString() << "namesmith: Unknown option 'bogus'." << true;
    QTest::newRow("an unknown option beside Qt's own with no display: refused, status 2")
        << QStringList{"-style", "Fusion", "-bogus"} << 2 << QString()
        << "namesmith: Unknown option 'bogus'." << true;
    QTest::newRow("--version with no display")
        << QStringList{"--version"} << 0 << version << QString() << true;
}

void TestProgram::answersItsCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);
    QFETCH(bool, noDisplay);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QFile file(temp.path() + "/File.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (QString &argument : arguments)
        argument.replace("%1", temp.path());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", temp.path() + "/settings");
    if (noDisplay) {
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(variable));
    }
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(temp.path());
    program.start(QStringLiteral(NAMESMITH_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(out + err));
    if (output.startsWith("Usage:"))
        QVERIFY2(out.startsWith(output), qPrintable(out));
    else
        QCOMPARE(out, output);
    // The message shows the path with the system's separators.
    QVERIFY2(err.contains(QDir::toNativeSeparators(errorOutput.replace("%1", temp.path()))),
             qPrintable(err));
    QVERIFY2(!QFileInfo::exists(temp.path() + "/settings"), "no window, so no options saved");
}

// The program given a folder runs there, as if it had been started in it.
void TestProgram::opensOnTheFolderGiven()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the child's working directory from /proc");
#endif
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString work = temp.path() + "/Work";
    QVERIFY(QDir().mkpath(work));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", temp.path() + "/settings");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(temp.path());
    program.start(QStringLiteral(NAMESMITH_PROGRAM), {"Work"});
    QVERIFY(program.waitForStarted());
    const QString cwdLink = QStringLiteral("/proc/%1/cwd").arg(program.processId());
    // Up and running with its window: it does not end of itself, and works in the folder.
    QVERIFY2(!program.waitForFinished(3000), qPrintable(program.readAllStandardError()));
    QCOMPARE(QFileInfo(cwdLink).symLinkTarget(), QDir(work).canonicalPath());
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program.moc"
