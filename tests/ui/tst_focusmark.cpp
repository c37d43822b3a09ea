// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The focus is seen from the first moment: each control that can hold it is drawn otherwise
// with the focus than without, before any key has been pressed.

#include "mainwindowtest.h"

#include <QStyleOption>

using ui::aboutWindow;
using ui::mainWindow;

namespace {

QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the style reads when it decides whether to draw the focus mark at all.
bool styleDrawsFocus(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    return (option.state & QStyle::State_HasFocus) &&
           (option.state & QStyle::State_KeyboardFocusChange);
}

} // namespace

class TestFocusMark : public MainWindowTest
{
    Q_OBJECT

private slots:
    void setCaseShowsItsFocusAtStart();
    void everyControlShowsItsFocus_data();
    void everyControlShowsItsFocus();
    void okShowsItsFocusWhenTheAboutWindowOpens();
};

// The window opens with the focus on "Set Case", which one Space presses: it is marked then,
// before any key, and still after a click has taken the focus elsewhere and back.
void TestFocusMark::setCaseShowsItsFocusAtStart()
{
    open();
    auto *setCase = control<QPushButton>(mainWindow, "setCaseButton");
    QCOMPARE(QApplication::focusWidget(), setCase);
    QVERIFY2(styleDrawsFocus(setCase), "the style is told to draw the focus mark");
    const QImage focused = picture(setCase);
    auto *files = control<QCheckBox>(mainWindow, "filesCheck");
    files->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(files->hasFocus());
    QVERIFY2(picture(setCase) != focused, "\"Set Case\" looks otherwise without the focus");
    setCase->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(setCase->hasFocus());
    QVERIFY(styleDrawsFocus(setCase));
    QCOMPARE(picture(setCase), focused);
}

void TestFocusMark::everyControlShowsItsFocus_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"setCaseButton", "folderList", "filesCheck", "foldersCheck", "autoCloseCheck", "fileList",
          "exitButton", "lowerCaseOption", "upperCaseOption"})
        QTest::newRow(name) << name;
}

// In the tab order, each control looks otherwise with the focus than without it.
void TestFocusMark::everyControlShowsItsFocus()
{
    QFETCH(QString, name);
    open();
    auto *widget = control<QWidget>(mainWindow, qPrintable(name));
    QWidget *elsewhere =
        control<QWidget>(mainWindow, name == "setCaseButton" ? "exitButton" : "setCaseButton");
    elsewhere->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage without = picture(widget);
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    QVERIFY2(styleDrawsFocus(widget), "the style is told to draw the focus mark");
    QVERIFY2(picture(widget) != without, "the control shows that it has the focus");
}

void TestFocusMark::okShowsItsFocusWhenTheAboutWindowOpens()
{
    open();
    showAbout();
    aboutWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(aboutWindow));
    auto *ok = control<QPushButton>(aboutWindow, "okButton");
    QTRY_COMPARE(QApplication::focusWidget(), ok);
    QVERIFY2(styleDrawsFocus(ok), "the style is told to draw the focus mark");
    const QImage focused = picture(ok);
    mainWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow));
    QVERIFY2(picture(ok) != focused, "\"OK\" looks otherwise without the focus");
}

QTEST_MAIN(TestFocusMark)
#include "tst_focusmark.moc"
