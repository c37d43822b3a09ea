// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window as a user meets it: opened from the menu bar over the program's own
// folder, listing what "Set Case" would do, and starting that very run or closing.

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
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("About"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Preview"));
    QCOMPARE(actions[1]->objectName(), QStringLiteral("previewAction"));
    QVERIFY(!actions[1]->menu());
}

// The program works in Work and has it open: the folders first, then the files, each as the
// lists order them, with what the run would do and why.
void TestPreviewWindow::previewListsWhatSetCaseWould()
{
    makeFile(m_work + "/readme.txt");
    makeFile(m_work + "/done.txt");
    open();
    const QStringList before = namesOnDisk(m_work);
    PreviewWindow *preview = showPreview();
    QVERIFY(preview);
    QVERIFY(preview->isModal() || preview->windowModality() == Qt::WindowModal);
    const PreviewModel &model = preview->model();
    QCOMPARE(
        column(model, PreviewModel::OldNameColumn),
        QStringList({"MixedCase", "Sub", "done.txt", "Other.Doc", "ReadMe.TXT", "readme.txt"}));
    QCOMPARE(
        column(model, PreviewModel::NewNameColumn),
        QStringList({"mixedcase", "sub", "done.txt", "other.doc", "ReadMe.TXT", "readme.txt"}));
    QCOMPARE(column(model, PreviewModel::KindColumn),
             QStringList({"Folder", "Folder", "File", "File", "File", "File"}));
    const QStringList outcomes = column(model, PreviewModel::OutcomeColumn);
    QCOMPARE(outcomes[0], QStringLiteral("Rename"));
    QCOMPARE(outcomes[2], QStringLiteral("No change: already in that case"));
    QCOMPARE(outcomes[5], QStringLiteral("No change: already in that case"));
    QCOMPARE(outcomes[4], QStringLiteral("Fails: Error 58, another item bears the new name: "
                                         "\"readme.txt\""));
    QCOMPARE(control<QLabel>(preview, "previewCounts")->text(),
             QStringLiteral("3 to rename, 2 already in that case, 0 kept, 1 would fail"));
    QVERIFY(control<QLabel>(preview, "previewSettings")
                ->text()
                .startsWith(QStringLiteral("Lower Case for the files and subfolders of ") +
                            QDir::toNativeSeparators(m_work)));

    QCOMPARE(namesOnDisk(m_work), before);
    QCOMPARE(QDir::currentPath(), m_work);
    QVERIFY(m_messages.messages.empty());
    QVERIFY(m_counting->renamed.isEmpty());
}

void TestPreviewWindow::changesOnly()
{
    makeFile(m_work + "/readme.txt");
    makeFile(m_work + "/done.txt");
    open();
    PreviewWindow *preview = showPreview();
    QVERIFY(preview);
    auto *changesOnly = control<QCheckBox>(preview, "changesOnlyCheck");
    QVERIFY(!changesOnly->isChecked());
    const QPoint box(8, changesOnly->height() / 2);
    QTest::mouseClick(changesOnly, Qt::LeftButton, {}, box);
    QVERIFY(changesOnly->isChecked());
    QCOMPARE(column(preview->model(), PreviewModel::OldNameColumn),
             QStringList({"MixedCase", "Sub", "Other.Doc", "ReadMe.TXT"}));
    QCOMPARE(control<QLabel>(preview, "previewCounts")->text(),
             QStringLiteral("3 to rename, 2 already in that case, 0 kept, 1 would fail"));
    QTest::mouseClick(changesOnly, Qt::LeftButton, {}, box);
    QCOMPARE(preview->model().rowCount(), 6);
}

// Its "Set Case" is the main window's: the same renames, the same box, and the window closes.
void TestPreviewWindow::setCaseInThePreviewIsTheRun()
{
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
    QTest::mouseClick(control<QPushButton>(preview, "previewSetCaseButton"), Qt::LeftButton);
    QTRY_VERIFY(!preview);
    QTRY_COMPARE(m_messages.messages.size(), std::size_t(1));
    QCOMPARE(m_messages.messages[0].title, QStringLiteral("Error 58"));
    QCOMPARE(m_messages.messages[0].prompt, convert::ignoredErrorPrompt());
    // One rename asked for each item that is not kept, as the plan has it.
    QCOMPARE(m_counting->renamed.size(), planned.size());
    std::sort(planned.begin(), planned.end());
    QCOMPARE(namesOnDisk(m_work), planned);
    QCOMPARE(namesOnDisk(m_work + "/sub"), QStringList({"Deeper", "Inner.TXT"}));
    // The main window's list shows the new names: the run's refreshes were made.
    QVERIFY(shownNames(control<FolderListView>(mainWindow, "folderList")).contains("mixedcase"));
}

void TestPreviewWindow::closeChangesNothing()
{
    open();
    const QStringList before = namesOnDisk(m_work);
    QPointer<PreviewWindow> preview = showPreview();
    QVERIFY(preview);
    QTest::mouseClick(control<QPushButton>(preview, "previewCloseButton"), Qt::LeftButton);
    QTRY_VERIFY(!preview);
    QTest::qWait(50);
    QCOMPARE(namesOnDisk(m_work), before);
    QVERIFY(m_messages.messages.empty());
    QVERIFY(mainWindow->isVisible());
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
