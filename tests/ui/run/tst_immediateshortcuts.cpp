// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A button's access key while the held input is replayed: a click at once, in its turn.

#include "ui/run/immediateshortcuts.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// Two buttons with access keys of their own and, when told, a third that shares one.
class Window : public QWidget
{
public:
    explicit Window(bool sharedKey)
    {
        resize(300, 60);
        auto *exit = new QPushButton(QStringLiteral("E&xit"), this);
        exit->setGeometry(10, 10, 80, 30);
        auto *go = new QPushButton(QStringLiteral("&Go"), this);
        go->setGeometry(100, 10, 80, 30);
        connect(exit, &QPushButton::clicked, this, [this] { clicked << "exit"; });
        connect(go, &QPushButton::clicked, this, [this] { clicked << "go"; });
        if (sharedKey) {
            auto *get = new QPushButton(QStringLiteral("&Get"), this);
            get->setObjectName(QStringLiteral("get"));
            get->setGeometry(190, 10, 80, 30);
            connect(get, &QPushButton::clicked, this, [this] { clicked << "get"; });
        }
    }

    QStringList clicked;
};

} // namespace

class TestImmediateShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void aButtonsOwnKeyClicksItAtOnce_data();
    void aButtonsOwnKeyClicksItAtOnce();
};

void TestImmediateShortcuts::aButtonsOwnKeyClicksItAtOnce_data()
{
    QTest::addColumn<bool>("watched");   // an ImmediateShortcuts for the window exists
    QTest::addColumn<bool>("sharedKey"); // a second button has the key G
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("atOnce"); // clicked before the event loop runs again
    QTest::addColumn<QStringList>("atLast"); // clicked once Qt's animation is over
    QTest::addColumn<bool>("focusMoved");

    QTest::newRow("watched: Alt+X clicks Exit at once")
        << true << false << int(Qt::Key_X) << QStringList{"exit"} << QStringList{"exit"} << false;
    QTest::newRow("watched: Alt+G clicks Go at once")
        << true << false << int(Qt::Key_G) << QStringList{"go"} << QStringList{"go"} << false;
    QTest::newRow("not watched: Qt clicks after its animation")
        << false << false << int(Qt::Key_X) << QStringList() << QStringList{"exit"} << false;
    QTest::newRow("watched, a key two buttons share: the focus moves, nothing clicks")
        << true << true << int(Qt::Key_G) << QStringList() << QStringList() << true;
}

void TestImmediateShortcuts::aButtonsOwnKeyClicksItAtOnce()
{
    QFETCH(bool, watched);
    QFETCH(bool, sharedKey);
    QFETCH(int, key);
    QFETCH(QStringList, atOnce);
    QFETCH(QStringList, atLast);
    QFETCH(bool, focusMoved);
    Window window(sharedKey);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *focusBefore = QApplication::focusWidget();

    std::optional<ui::ImmediateShortcuts> immediate;
    if (watched)
        immediate.emplace(&window);
    QTest::keyClick(window.windowHandle(), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(window.clicked, atOnce);
    immediate.reset();
    // Qt's animated click holds its button down until it clicks: none down, none to come.
    const auto anyDown = [&window] {
        const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const QPushButton *button) { return button->isDown(); });
    };
    QCOMPARE(anyDown(), atLast != atOnce);
    QTRY_VERIFY(!anyDown());
    QCOMPARE(window.clicked, atLast);
    QCOMPARE(QApplication::focusWidget() != focusBefore, focusMoved);
}

QTEST_MAIN(TestImmediateShortcuts)
#include "tst_immediateshortcuts.moc"
