// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/checkbox.h"
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "controls/optionbutton.h"
#include "convert/errorreport.h"
#include "runtime/nativefilesystem.h"
#include "runtime/qsettingsstore.h"
#include "support/countingfilesystem.h"
#include "support/makeentries.h"
#include "support/recordingmessages.h"
#include "support/shownnames.h"
#include "ui/aboutwindow.h"
#include "ui/mainwindow.h"
#include "version.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <type_traits>

// What the suites of the main window share: helpers, and the fixture that starts
// the program on a folder and a settings store of the test's own.

// The window's control of that name. A window without it fails the test that asked, and the
// test goes on with a hidden stand-in of the same type that goes with the window, so that it
// ends as a failure of its own and the suite's other tests still run.
template <typename Control> Control *control(QWidget *window, const char *name)
{
    if (auto *found = window->findChild<Control *>(QLatin1String(name)))
        return found;
    QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(QLatin1String(name))), __FILE__,
                 __LINE__);
    Control *standIn = nullptr;
    if constexpr (std::is_constructible_v<Control, QString, QWidget *>)
        standIn = new Control(QString(), window);
    else
        standIn = new Control(window);
    standIn->setObjectName(QLatin1String(name));
    standIn->hide();
    return standIn;
}

inline QStringList namesOnDisk(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

inline void clickRow(QListView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// What the window system does for the close box or the window menu's Close.
inline void closeByWindowSystem(QWidget *window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

inline void letReleasedWindowsGo()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget *w) { return w->isVisible(); });
}

inline QProgressBar *progressIndicator(QWidget *window)
{
    return control<QProgressBar>(window, "progressBar");
}

inline QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

protected:
    void open();
    QString storedText(const QString &key) const;
    void store(const QString &key, const QString &text);
    void showAbout();

    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_work; // the working directory the program starts in
    QString m_settingsFolder;
    QString m_startDirectory;
    std::unique_ptr<runtime::NativeFileSystem> m_files;
    std::unique_ptr<CountingFileSystem> m_counting;
    std::unique_ptr<runtime::QSettingsStore> m_settings;
    RecordingMessages m_messages;
};
