// The program as a whole, each case in a process of its own: this executable, started again
// with --child, runs the real start of the program on a folder and a settings store of the
// test's making, acts as the user would, and ends as the program ends. The message boxes are
// printed to the standard output instead of shown, so the parent reads what the user saw.

#include "frmmain.h"
#include "messageservice.h"
#include "nativefilesystem.h"
#include "qsettingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

class PrintingMessages : public runtime::MessageService
{
public:
    void ShowMessage(const QString &prompt, int buttons, const QString &title) override
    {
        const bool mainShown = ui::frmMain && ui::frmMain->isVisible();
        std::printf("message [%s] buttons %d main %s: %s\n", qPrintable(title), buttons,
                    mainShown ? "shown" : "not shown", qPrintable(QString(prompt).simplified()));
        std::fflush(stdout);
    }
};

void clickButton(const char *name)
{
    ui::frmMain->findChild<QPushButton *>(QLatin1String(name))->click();
}

// What the user does once the main window is up.
void act(const QString &scenario, const QString &work)
{
    if (scenario == "exit" || scenario == "save fails") {
        clickButton("cmdExit");
    } else if (scenario == "auto close") {
        clickButton("Command1");
    } else if (scenario == "folder gone") {
        auto *dir1 = ui::frmMain->findChild<QListView *>(QStringLiteral("Dir1"));
        QDir(work + "/Sub").removeRecursively();
        const QModelIndex sub = dir1->model()->index(dir1->model()->rowCount() - 1, 0);
        dir1->scrollTo(sub);
        QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, dir1->visualRect(sub).center());
    }
}

int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString scenario = QString::fromLocal8Bit(argv[2]);
    const QString work = QString::fromLocal8Bit(argv[3]);
    if (!QDir::setCurrent(work))
        return 99;
    runtime::NativeFileSystem files;
    runtime::QSettingsStore settings(QString::fromLocal8Bit(argv[4]));
    PrintingMessages messages;
    if (scenario == "working directory gone")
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

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void endsAsThePartsSay_data();
    void endsAsThePartsSay();
};

void TestProgram::endsAsThePartsSay_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("storedFiles"); // "Files" before the start; empty: absent
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");  // lines the standard output must hold
    QTest::addColumn<QString>("errorOutput"); // what the standard error must hold
    QTest::addColumn<QString>("storedAfter"); // "Key=text" after the end; "absent" for none

    QTest::newRow("E&xit ends with status 0")
        << "exit" << QString() << 0 << QStringList{"started", "ended"} << QString() << "Results=0";
    QTest::newRow("Auto Close ends with status 0 after the run")
        << "auto close" << QString() << 0 << QStringList{"started", "ended"} << QString()
        << "Results=1";
    QTest::newRow("a stored option no check box holds is passed over, and saved afresh")
        << "exit"
        << "3" << 0 << QStringList{"started", "ended"} << QString() << "Files=1";
    QTest::newRow("click on a folder that has gone: report, status 1")
        << "folder gone" << QString() << 1
        << QStringList{"started", "message [Namesmith] buttons 0 main shown: Run-time error "
                                  "'76':"}
        << "Run-time error '76'"
        << "absent";
    QTest::newRow("started in a folder that has gone: report before the window shows")
        << "working directory gone" << QString() << 1
        << QStringList{"message [Namesmith] buttons 0 main not shown: Run-time error"}
        << "Run-time error"
        << "absent";
    QTest::newRow("failed save: report, status 1")
        << "save fails" << QString() << 1
        << QStringList{"started", "message [Namesmith] buttons 0 main shown: Run-time error"}
        << "Run-time error"
        << "absent";
}

void TestProgram::endsAsThePartsSay()
{
    QFETCH(QString, scenario);
    QFETCH(QString, storedFiles);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, errorOutput);
    QFETCH(QString, storedAfter);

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
        if (scenario == "auto close")
            settings.WriteSetting("Namesmith", "Options", "Results", "1");
        if (!storedFiles.isEmpty())
            settings.WriteSetting("Namesmith", "Options", "Files", storedFiles);
    }
    if (scenario == "save fails") {
        // The store's folder is taken by a file, so nothing can be written under it.
        QVERIFY(QDir(settingsFolder).removeRecursively());
        QFile blocker(settingsFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--child", scenario, work, settingsFolder});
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

    if (scenario == "save fails")
        return;
    runtime::QSettingsStore settings(settingsFolder);
    const QString key = storedAfter == "absent" ? "Results" : storedAfter.section('=', 0, 0);
    const QString text = settings.ReadSetting("Namesmith", "Options", key, qint16(-7));
    QCOMPARE(text == "-7" ? QStringLiteral("absent") : key + '=' + text, storedAfter);
    if (scenario == "auto close")
        QVERIFY(QFile::exists(work + "/readme.txt"));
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
