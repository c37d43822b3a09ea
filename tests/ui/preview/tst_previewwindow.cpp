// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window as a user meets it: opened from the menu bar over the program's own
// folder, listing what "Set Case" would do, and starting that very run or closing.

#include "support/platformfacts.h"
#include "ui/mainwindowtest.h"
#include "ui/preview/previewmodel.h"
#include "ui/preview/previewwindow.h"

#include <QTableView>

using controls::FolderListView;
using ui::mainWindow;
using ui::PreviewModel;
using ui::PreviewWindow;

class TestPreviewWindow : public MainWindowTest
{
    Q_OBJECT

private slots:
    void menuBarHoldsAboutThenPreview();
    void previewListsWhatSetCaseWould();
    void changesOnly();
    void setCaseInThePreviewIsTheRun();
    void closeChangesNothing_data();
    void closeChangesNothing();

private:
    PreviewWindow *showPreview();
    static QStringList column(const PreviewModel &model, int column);
};

PreviewWindow *TestPreviewWindow::showPreview()
{
    QMenuBar *bar = mainWindow->menuBar();
    QAction *preview = bar->actions().value(1);
    if (!preview)
        return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(preview).center());
    auto *window = mainWindow->findChild<PreviewWindow *>();
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    if (window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
    }
    return window;
}

QStringList TestPreviewWindow::column(const PreviewModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

// "About" keeps its place at the left end, with "Preview" beside it; neither is a menu.
void TestPreviewWindow::menuBarHoldsAboutThenPreview()
{
    open();
    const QList<QAction *> actions = mainWindow->menuBar()->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0]->text(), QStringLiteral("About"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Preview"));
    QCOMPARE(actions[1]->objectName(), QStringLiteral("previewAction"));
    QVERIFY(!actions[1]->menu());
}

// Windows folders hold no two names that differ in case only, so no rename clashes there.
static bool namesCanClash()
{
    return !platformfacts::foldersIgnoreCase();
}

// The program works in Work and has it open: the folders first, then the files, each as the
// lists order them, with what the run would do and why.
void TestPreviewWindow::previewListsWhatSetCaseWould()
{
    if (namesCanClash())
        makeFile(m_work + "/readme.txt");
    makeFile(m_work + "/done.txt");
    makeFile(m_work + "/RENFOLD.EXE");
    open();
    const QStringList before = namesOnDisk(m_work);
    PreviewWindow *preview = showPreview();
    QVERIFY(preview);
    QCOMPARE(preview->windowModality(), Qt::WindowModal);
    const PreviewModel &model = preview->model();
    QStringList names = {"MixedCase", "Sub", "done.txt", "Other.Doc", "ReadMe.TXT"};
    QStringList newNames = {"mixedcase", "sub", "done.txt", "other.doc"};
    QStringList outcomes = {"Rename", "Rename", "No change: already in that case", "Rename"};
    if (namesCanClash()) {
        names << "readme.txt";
        newNames << "ReadMe.TXT"
                 << "readme.txt";
        outcomes << "Fails: Error 58, \"readme.txt\" bears the new name"
                 << "No change: already in that case";
    } else {
        newNames << "readme.txt";
        outcomes << "Rename";
    }
    names << "RENFOLD.EXE";
    newNames << "RENFOLD.EXE";
    outcomes << "Kept: the program's own file";
    QCOMPARE(column(model, PreviewModel::OldNameColumn), names);
    QCOMPARE(column(model, PreviewModel::NewNameColumn), newNames);
    QCOMPARE(column(model, PreviewModel::OutcomeColumn), outcomes);
    QCOMPARE(column(model, PreviewModel::KindColumn).mid(1, 2), QStringList({"Folder", "File"}));
    QCOMPARE(control<QLabel>(preview, "previewCounts")->text(),
             namesCanClash() ? "3 to rename, 2 unchanged, 1 kept, 1 would fail"
                             : "4 to rename, 1 unchanged, 1 kept, 0 would fail");
    QVERIFY(control<QLabel>(preview, "previewSettings")
                ->text()
                .startsWith(QStringLiteral("Lower Case for the files and subfolders of ") +
                            QDir::toNativeSeparators(m_work)));

    QCOMPARE(namesOnDisk(m_work), before);
    QCOMPARE(QDir::currentPath(), m_work);
    QVERIFY(m_messages.messages.empty());
    QVERIFY(m_counting->renamed.isEmpty());
}

// Only the renames and the failures stay; the counts are the whole plan's.
void TestPreviewWindow::changesOnly()
{
    makeFile(m_work + "/done.txt");
    makeFile(m_work + "/RENFOLD.EXE");
    open();
    PreviewWindow *preview = showPreview();
    QVERIFY(preview);
    const QString counts = control<QLabel>(preview, "previewCounts")->text();
    auto *changesOnly = control<QCheckBox>(preview, "changesOnlyCheck");
    QVERIFY(!changesOnly->isChecked());
    const QPoint box(8, changesOnly->height() / 2);
    QTest::mouseClick(changesOnly, Qt::LeftButton, {}, box);
    QVERIFY(changesOnly->isChecked());
    QCOMPARE(column(preview->model(), PreviewModel::OldNameColumn),
             QStringList({"MixedCase", "Sub", "Other.Doc", "ReadMe.TXT"}));
    QCOMPARE(control<QLabel>(preview, "previewCounts")->text(), counts);
    // An access key clicks its check box after a short animation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!changesOnly->isChecked());
    QCOMPARE(preview->model().rowCount(), 6);
}

// Its "Set Case" is the main window's: the same renames, the same box, and the window closes.
void TestPreviewWindow::setCaseInThePreviewIsTheRun()
{
    if (namesCanClash())
        makeFile(m_work + "/readme.txt");
    makeFolder(m_work + "/Sub/Deeper");
    open();
    QPointer<PreviewWindow> preview = showPreview();
    QVERIFY(preview);
    const PreviewModel &model = preview->model();
    QStringList planned;
    for (int row = 0; row < model.rowCount(); ++row)
        planned.append(model.index(row, PreviewModel::NewNameColumn).data().toString());
    QVERIFY(m_counting->renamed.isEmpty());
    // One rename asked for each item, none being kept.
    QTest::mouseClick(control<QPushButton>(preview, "previewSetCaseButton"), Qt::LeftButton);
    QTRY_VERIFY(!preview);
    QTRY_COMPARE(m_counting->renamed.size(), planned.size());
    if (namesCanClash()) {
        QCOMPARE(m_messages.messages.size(), std::size_t(1));
        QCOMPARE(m_messages.messages[0].title, QStringLiteral("Error 58"));
        QCOMPARE(m_messages.messages[0].prompt, convert::ignoredErrorPrompt());
    } else {
        QVERIFY(m_messages.messages.empty());
    }
    std::sort(planned.begin(), planned.end());
    QCOMPARE(namesOnDisk(m_work), planned);
    QCOMPARE(namesOnDisk(m_work + "/sub"), QStringList({"Deeper", "Inner.TXT"}));
    // The main window's list shows the new names: the run's refreshes were made.
    QVERIFY(shownNames(control<FolderListView>(mainWindow, "folderList")).contains("mixedcase"));
}

// Close, Escape and Enter close it; only its own button starts the run.
void TestPreviewWindow::closeChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "Close";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Enter") << "Enter";
}

void TestPreviewWindow::closeChangesNothing()
{
    QFETCH(QString, how);
    open();
    const QStringList before = namesOnDisk(m_work);
    QPointer<PreviewWindow> preview = showPreview();
    QVERIFY(preview);
    if (how == QLatin1String("Close"))
        QTest::mouseClick(control<QPushButton>(preview, "previewCloseButton"), Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(),
                        how == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    QTRY_VERIFY(!preview);
    QTest::qWait(50);
    QCOMPARE(namesOnDisk(m_work), before);
    QVERIFY(m_messages.messages.empty());
    QVERIFY(mainWindow->isVisible());
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
