// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo in the main window: the menu item beside Preview, enabled only while there is a last
// run to undo, its one question, a box for each item it leaves, and both lists re-read.

#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "runtime/nativefilesystem.h"
#include "runtime/nativeundofiles.h"
#include "runtime/qsettingsstore.h"
#include "runtime/renamejournal.h"
#include "support/makeentries.h"
#include "support/platformfacts.h"
#include "support/recordingmessages.h"
#include "support/shownnames.h"
#include "ui/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using ui::mainWindow;

namespace {

// Sorting is by name with case counted and folders mixed in with files, so capitals come before
// small letters: "ReadMe.TXT", "Sub", "readme.txt". Expected lists must be written in that order.
QStringList namesOnDisk(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so each
// starts with a fresh Work folder, journal and settings. A test calls open(), renames through
// setCase(), undoes through chooseUndo(), then compares the disk, the recorded questions and the
// recorded messages.
class TestUndoWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuBarHoldsAboutPreviewThenUndo();
    void undoIsEnabledOnlyWithALastRun();
    void undoAsksOnceAndPutsBackEveryName_data();
    void undoAsksOnceAndPutsBackEveryName();
    void eachItemLeftGetsOneBox();
    void listsOnAFolderTheUndoRenamedShowItsParent();
    void journalThatCannotBeReadIsSaidSo();
    void designGeometryStaysWithUndo();

private:
    void open();
    QAction *undoAction();
    void setCase();
    void chooseUndo();

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_startDirectory;
    QString m_work;
    // Held by the fixture, not the window, so a test can delete the window and open another on the
    // same journal.
    std::unique_ptr<runtime::RenameJournal> m_journal;
    std::unique_ptr<runtime::NativeFileSystem> m_files;
    std::unique_ptr<runtime::NativeUndoFiles> m_undo;
    std::unique_ptr<runtime::QSettingsStore> m_settings;
    RecordingMessages m_messages;
    QStringList m_questions;
    // Read each time the question is put, so a test may change it after open().
    bool m_answer = true;
};

void TestUndoWindow::init()
{
    m_startDirectory = QDir::currentPath();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // Later checks compare whole paths as text, so a temporary folder reached through a symbolic
    // link has to be resolved first.
    const QString root = QDir(m_temp->path()).canonicalPath();
    m_work = root + "/Work";
    makeFolder(m_work + "/Sub");
    makeFile(m_work + "/ReadMe.TXT");
    makeFile(m_work + "/Other.Doc");
    // Settings and journal state lie beside Work, not in it, so they never turn up among the names
    // a test lists or renames.
    makeFolder(root + "/settings");
    // open() names no folder; the current directory is what brings the program to Work.
    QVERIFY(QDir::setCurrent(m_work));
    // The journal comes first because the two objects after it are built on it; cleanup() releases
    // them in the opposite order.
    m_journal = std::make_unique<runtime::RenameJournal>(root + "/state");
    m_files = std::make_unique<runtime::NativeFileSystem>(m_journal.get());
    m_undo = std::make_unique<runtime::NativeUndoFiles>(*m_files, *m_journal);
    m_settings = std::make_unique<runtime::QSettingsStore>(root + "/settings");
    m_messages = RecordingMessages();
    m_questions.clear();
    m_answer = true;
}

void TestUndoWindow::cleanup()
{
    delete mainWindow;
    // No event loop runs between tests, so objects waiting on deleteLater() are destroyed here,
    // while the journal, files and settings still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Must come before the temporary folder is removed: Windows won't delete a directory that is a
    // process's current one.
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_settings.reset();
    m_undo.reset();
    m_files.reset();
    m_journal.reset();
    m_temp.reset();
}

void TestUndoWindow::open()
{
    ui::startProgram(*m_files, *m_settings, m_messages, m_undo.get());
    QVERIFY(mainWindow);
    // Stands in for the question box, which would otherwise wait for a user. It records the text
    // and returns m_answer.
    mainWindow->setUndoQuestion([this](QWidget *, const QString &question) {
        m_questions.append(question);
        return m_answer;
    });
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
}

// Looked up afresh on each call, since a test may have replaced the window in between.
QAction *TestUndoWindow::undoAction()
{
    return mainWindow->findChild<QAction *>(QStringLiteral("undoAction"));
}

void TestUndoWindow::setCase()
{
    QTest::mouseClick(mainWindow->findChild<QPushButton *>(QStringLiteral("setCaseButton")),
                      Qt::LeftButton);
}

// Clicks the middle of the item in the menu bar rather than triggering the action, so a disabled
// or misplaced item would not respond as it does for a user.
void TestUndoWindow::chooseUndo()
{
    QMenuBar *bar = mainWindow->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(undoAction()).center());
}

// "About" and "Preview" keep their places; "Undo" comes after them, no menu of its own.
void TestUndoWindow::menuBarHoldsAboutPreviewThenUndo()
{
    open();
    const QList<QAction *> actions = mainWindow->menuBar()->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0]->text(), QStringLiteral("About"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Preview"));
    QCOMPARE(actions[2]->text(), QStringLiteral("Undo"));
    QCOMPARE(actions[2], undoAction());
    QVERIFY(!actions[2]->menu());
}

void TestUndoWindow::undoIsEnabledOnlyWithALastRun()
{
    open();
    QVERIFY(!undoAction()->isEnabled());
    setCase();
    // No option was chosen, so this also pins lower case as the starting choice, and that folders
    // are renamed along with files.
    QCOMPARE(namesOnDisk(m_work), (QStringList{"other.doc", "readme.txt", "sub"}));
    QVERIFY(undoAction()->isEnabled());
    chooseUndo();
    QVERIFY(!undoAction()->isEnabled());
    // A run that renames nothing leaves nothing to undo: upper case over upper-case names.
    auto *upper = mainWindow->findChild<QAbstractButton *>(QStringLiteral("upperCaseOption"));
    QVERIFY(upper);
    upper->click();
    setCase();
    QCOMPARE(namesOnDisk(m_work), (QStringList{"OTHER.DOC", "README.TXT", "SUB"}));
    // The names are already upper case, so this run changes nothing. It still replaces the run
    // before it, whose three renames can no longer be undone.
    setCase();
    QVERIFY(!undoAction()->isEnabled());
    // A journal of an earlier program's run is there when the program starts.
    makeFile(m_work + "/New.txt");
    setCase();
    delete mainWindow;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    QVERIFY(undoAction()->isEnabled());
}

void TestUndoWindow::undoAsksOnceAndPutsBackEveryName_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes puts back") << true;
    QTest::newRow("No leaves the names") << false;
}

// The undo works on the last run's folder, also when the lists show another one, and both
// lists re-read the disk afterwards.
void TestUndoWindow::undoAsksOnceAndPutsBackEveryName()
{
    QFETCH(bool, answer);
    open();
    setCase();
    auto *folderList = mainWindow->findChild<controls::FolderListView *>("folderList");
    auto *fileList = mainWindow->findChild<controls::FileListView *>("fileList");
    QVERIFY(folderList && fileList);
    // The round trip through sub ends on Work, so the lists must show the restored names there
    // without another setPath().
    folderList->setPath(m_work + "/sub");
    fileList->setPath(m_work + "/sub");
    folderList->setPath(m_work);
    fileList->setPath(m_work);
    m_answer = answer;
    chooseUndo();
    // Comparing the whole list proves there was exactly one question. The 3 items are the two
    // files and Sub.
    QCOMPARE(m_questions, QStringList{"Put back the names of 3 items in " +
                                      QDir::toNativeSeparators(m_work) + "?"});
    QVERIFY(m_messages.messages.empty());
    if (!answer) {
        QCOMPARE(namesOnDisk(m_work), (QStringList{"other.doc", "readme.txt", "sub"}));
        // Refusing must not use up the run: it can still be undone later.
        QVERIFY(undoAction()->isEnabled());
        return;
    }
    QCOMPARE(namesOnDisk(m_work), (QStringList{"Other.Doc", "ReadMe.TXT", "Sub"}));
    QCOMPARE(shownNames(*fileList), (QStringList{"Other.Doc", "ReadMe.TXT"}));
    QVERIFY(folderList->entry(0).endsWith("/Sub"));
}

void TestUndoWindow::eachItemLeftGetsOneBox()
{
    // Only a folder that tells case apart can hold the old name beside the new one.
    const bool canTake = !platformfacts::foldersIgnoreCase();
    open();
    setCase();
    // The first failure: the file to be put back is gone, which gives Error 53.
    QVERIFY(QFile::remove(m_work + "/other.doc"));
    if (canTake)
        makeFile(m_work + "/ReadMe.TXT");
    else
        QVERIFY(QFile::rename(m_work + "/readme.txt", m_work + "/elsewhere.txt"));
    chooseUndo();
    // Three items were renamed but only two boxes appear, because Sub goes back without a message.
    QCOMPARE(m_messages.messages.size(), std::size_t(2));
    std::vector<RecordedMessage> boxes = m_messages.messages;
    // In the undo's order, the latest rename first; the run's order is the folder's own.
    std::sort(boxes.begin(), boxes.end(), [](const auto &a, const auto &b) {
        return a.prompt.contains("other.doc") && !b.prompt.contains("other.doc");
    });
    QCOMPARE(boxes[0].title, QStringLiteral("Error 53"));
    QVERIFY2(boxes[0].prompt.contains("\"other.doc\""), qPrintable(boxes[0].prompt));
    QCOMPARE(boxes[1].title, canTake ? QStringLiteral("Error 58") : QStringLiteral("Error 53"));
    QVERIFY2(boxes[1].prompt.contains("readme.txt"), qPrintable(boxes[1].prompt));
    QCOMPARE(boxes[0].buttons, 0);
    // Where case counts, the new ReadMe.TXT stays and readme.txt keeps its name beside it;
    // elsewhere only the moved file remains with Sub.
    const QStringList left = canTake ? QStringList{"ReadMe.TXT", "Sub", "readme.txt"}
                                     : QStringList{"Sub", "elsewhere.txt"};
    QCOMPARE(namesOnDisk(m_work), left);
    // An undo that left items behind still uses up the run, so it can't be tried again.
    QVERIFY(!undoAction()->isEnabled());
}

void TestUndoWindow::listsOnAFolderTheUndoRenamedShowItsParent()
{
    if (platformfacts::foldersIgnoreCase())
        QSKIP("a path in other letter case still leads to the folder here");
    open();
    setCase();
    auto *folderList = mainWindow->findChild<controls::FolderListView *>("folderList");
    auto *fileList = mainWindow->findChild<controls::FileListView *>("fileList");
    QVERIFY(folderList && fileList);
    // The undo turns sub back into Sub, so this path stops existing while both lists stand on it.
    folderList->setPath(m_work + "/sub");
    fileList->setPath(m_work + "/sub");
    chooseUndo();
    QVERIFY(mainWindow);
    QVERIFY(m_messages.messages.empty());
    QCOMPARE(namesOnDisk(m_work), (QStringList{"Other.Doc", "ReadMe.TXT", "Sub"}));
    QCOMPARE(folderList->path(), m_work);
    QCOMPARE(shownNames(*fileList), (QStringList{"Other.Doc", "ReadMe.TXT"}));
}

void TestUndoWindow::journalThatCannotBeReadIsSaidSo()
{
    open();
    setCase();
    QFile journal(m_journal->filePath());
    QVERIFY(journal.open(QIODevice::Append));
    // A line the journal reader can't accept, added after the valid records of a real run.
    journal.write("renamed garbage\n");
    journal.close();
    // The damage doesn't disable the item; it comes to light when Undo is chosen.
    QVERIFY(undoAction()->isEnabled());
    chooseUndo();
    // The journal is read before anything is asked, so a damaged one leads straight to the message
    // and no name changes.
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(m_messages.messages.size(), std::size_t(1));
    QCOMPARE(m_messages.messages[0].title, QStringLiteral("Error 75"));
    QVERIFY2(m_messages.messages[0].prompt.contains("damaged"),
             qPrintable(m_messages.messages[0].prompt));
    QCOMPARE(namesOnDisk(m_work), (QStringList{"other.doc", "readme.txt", "sub"}));
}

void TestUndoWindow::designGeometryStaysWithUndo()
{
    open();
    setCase();
    QVERIFY(undoAction()->isEnabled());
    QCOMPARE(mainWindow->centralWidget()->size(), QSize(285, 210));
    // Position and size within the parent, in pixels: setCaseButton starts at 144 and is 65 wide,
    // so it ends at 209, 15 short of exitButton at 224. Each name must match a widget's object
    // name, as the lookup result is used directly.
    const std::pair<const char *, QRect> design[] = {
        {"folderList", {16, 8, 121, 111}},       {"fileList", {152, 8, 121, 110}},
        {"filesCheck", {16, 128, 49, 17}},       {"foldersCheck", {72, 128, 65, 17}},
        {"autoCloseCheck", {160, 128, 97, 17}},  {"lowerCaseOption", {16, 160, 105, 17}},
        {"upperCaseOption", {16, 176, 105, 17}}, {"setCaseButton", {144, 168, 65, 25}},
        {"exitButton", {224, 168, 49, 25}},
    };
    for (const auto &[name, geometry] : design)
        QCOMPARE(mainWindow->findChild<QWidget *>(QLatin1String(name))->geometry(), geometry);
}

QTEST_MAIN(TestUndoWindow)
#include "tst_undowindow.moc"
