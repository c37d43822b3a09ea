// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowtest.h"

using namespace controls;
using ui::aboutWindow;
using ui::mainWindow;

// Gives each test a fresh folder tree, settings store and message recorder, and takes them down
// afterwards. Qt Test runs init before and cleanup after every test function; a test calls open
// itself, so it can first add files or store options. The program then works through the counting
// file system, which wraps the native one.
void MainWindowTest::init()
{
    // Saved before setCurrent below, since cleanup returns here.
    m_startDirectory = QDir::currentPath();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    const QString root = QDir(m_temp->path()).canonicalPath();
    m_work = root + "/Work";
    m_settingsFolder = root + "/settings";
    makeFolder(m_work + "/Sub");
    makeFolder(m_work + "/MixedCase");
    makeFile(m_work + "/ReadMe.TXT");
    makeFile(m_work + "/Other.Doc");
    makeFile(m_work + "/Sub/Inner.TXT");
    makeFolder(m_settingsFolder);
    QVERIFY(QDir::setCurrent(m_work));
    m_files = std::make_unique<runtime::NativeFileSystem>();
    m_counting = std::make_unique<CountingFileSystem>(*m_files);
    m_settings = std::make_unique<runtime::QSettingsStore>(m_settingsFolder);
    m_messages = RecordingMessages();
}

void MainWindowTest::cleanup()
{
    // The windows go first, while the objects handed to startProgram still exist; deleting null is
    // harmless if no window was opened.
    delete mainWindow;
    delete aboutWindow;
    letReleasedWindowsGo();
    QVERIFY(!mainWindow);
    QVERIFY(!aboutWindow);
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_settings.reset();
    m_counting.reset();
    m_files.reset();
    m_temp.reset();
}

void MainWindowTest::open()
{
    // A failed QVERIFY leaves only this helper, so the calling test carries on.
    ui::startProgram(*m_counting, *m_settings, m_messages);
    QVERIFY(mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    mainWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow));
}

// Absent entries read back as "absent", which no option ever writes.
QString MainWindowTest::storedText(const QString &key) const
{
    // A second store on the same folder reads the entry independently of m_settings; a missing key
    // yields the default -7, hence "absent".
    runtime::QSettingsStore fresh(m_settingsFolder);
    const QString text = fresh.readSetting("Namesmith", "Options", key, qint16(-7));
    return text == "-7" ? QStringLiteral("absent") : text;
}

void MainWindowTest::store(const QString &key, const QString &text)
{
    m_settings->writeSetting("Namesmith", "Options", key, text);
}

void MainWindowTest::showAbout()
{
    // The About action must stay first in the bar; value(0) gives null if the bar is empty.
    QMenuBar *bar = mainWindow->menuBar();
    QAction *about = bar->actions().value(0);
    QVERIFY(about);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about).center());
    QVERIFY(aboutWindow);
    QVERIFY(QTest::qWaitForWindowExposed(aboutWindow));
}
