// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hold on its own, on a window of the test's making: input in, what acts and when out.

#include "ui/run/inputhold.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// A window like the main one where it matters here: a button with an access key that closes
// it, a button that counts its clicks and has the focus, a check box, and an indication that
// can cover the counting button.
class Window : public QWidget
{
public:
    Window()
    {
        resize(300, 120);
        m_exit = new QPushButton(QStringLiteral("E&xit"), this);
        m_exit->setObjectName(QStringLiteral("exit"));
        m_exit->setGeometry(200, 80, 80, 30);
        m_run = new QPushButton(QStringLiteral("Run"), this);
        m_run->setObjectName(QStringLiteral("run"));
        m_run->setGeometry(100, 80, 80, 30);
        m_box = new QCheckBox(QStringLiteral("Files"), this);
        m_box->setObjectName(QStringLiteral("box"));
        m_box->setGeometry(10, 10, 100, 30);
        m_indication = new QLabel(QStringLiteral("10 of 20"), this);
        m_indication->setObjectName(QStringLiteral("indication"));
        m_indication->setAutoFillBackground(true);
        m_indication->setGeometry(90, 70, 100, 50);
        m_indication->hide();
        connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
        connect(m_run, &QPushButton::clicked, this, [this] { ++runs; });
        m_run->setFocus();
    }

    QPushButton *m_exit;
    QPushButton *m_run;
    QCheckBox *m_box;
    QLabel *m_indication;
    int runs = 0;
    int deferredCalls = 0;
};

// What the user does, as the window system delivers it: keys to the window, a click on a
// widget by its position in the window, the close box; or a handler reached some other way.
struct Input
{
    enum class Kind
    {
        Keys,
        ClickOn,
        CloseBox,
        Deferred,
    };

    Kind kind;
    QKeyCombination keys;
    const char *widget;
};

const Input altX = {Input::Kind::Keys, Qt::AltModifier | Qt::Key_X, nullptr};
const Input space = {Input::Kind::Keys, QKeyCombination(Qt::Key_Space), nullptr};
const Input clickOnBox = {Input::Kind::ClickOn, {}, "box"};
const Input clickOnRun = {Input::Kind::ClickOn, {}, "run"};
const Input closeBox = {Input::Kind::CloseBox, {}, nullptr};
const Input deferred = {Input::Kind::Deferred, {}, nullptr};

// Where a click on the widget goes: near its left edge, on a check box's indicator.
QPoint pointInWindow(QWidget *widget)
{
    return widget->mapTo(widget->window(), QPoint(8, widget->height() / 2));
}

void deliver(const Input &input, Window &window, ui::InputHold &hold)
{
    switch (input.kind) {
    case Input::Kind::Keys:
        QTest::keyClick(window.windowHandle(), input.keys.key(), input.keys.keyboardModifiers());
        return;
    case Input::Kind::ClickOn:
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          pointInWindow(window.findChild<QWidget *>(input.widget)));
        return;
    case Input::Kind::CloseBox: {
        QCloseEvent close;
        QCoreApplication::sendEvent(window.windowHandle(), &close);
        return;
    }
    case Input::Kind::Deferred:
        hold.defer(&window, [&window] { ++window.deferredCalls; });
        return;
    }
}

// The replays are queued when the hold is released, each made to its end in its turn: a call
// queued after them runs once they all have.
[[nodiscard]] bool letReleasedInputPlayOut()
{
    bool reached = false;
    QObject probe;
    QMetaObject::invokeMethod(
        &probe, [&reached] { reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return reached; });
}

std::unique_ptr<Window> shownWindow()
{
    auto window = std::make_unique<Window>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

} // namespace

Q_DECLARE_METATYPE(Input)

class TestInputHold : public QObject
{
    Q_OBJECT

private slots:
    void heldInputActsAfterReleaseInItsOrder_data();
    void heldInputActsAfterReleaseInItsOrder();
    void aClickIsTiedToWhatWasUnderThePointer_data();
    void aClickIsTiedToWhatWasUnderThePointer();
    void aReleaseGoesWhereThePressWent();
    void whatIsNotReleasedIsDropped();
    void inputForAWindowNotHeldActsAtOnce();
    void inputForAWindowClosedMeanwhileIsDropped();
};

void TestInputHold::heldInputActsAfterReleaseInItsOrder_data()
{
    QTest::addColumn<QList<Input>>("inputs"); // while the hold exists, in this order
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("deferredCalls");
    QTest::addColumn<bool>("closed");

    QTest::newRow("Space on the focused button") << QList<Input>{space} << 1 << false << 0 << false;
    QTest::newRow("a click on the check box")
        << QList<Input>{clickOnBox} << 0 << true << 0 << false;
    QTest::newRow("a deferred call") << QList<Input>{deferred} << 0 << false << 1 << false;
    QTest::newRow("the close box") << QList<Input>{closeBox} << 0 << false << 0 << true;
    QTest::newRow("Alt+X") << QList<Input>{altX} << 0 << false << 0 << true;
    // The access key's click comes in its turn, not after Qt's animation.
    QTest::newRow("Alt+X, then Space: closed, no click")
        << QList<Input>{altX, space} << 0 << false << 0 << true;
    QTest::newRow("Alt+X, then a click on the box: closed, the box unchanged")
        << QList<Input>{altX, clickOnBox} << 0 << false << 0 << true;
    QTest::newRow("Alt+X, then a deferred call: not made")
        << QList<Input>{altX, deferred} << 0 << false << 0 << true;
    QTest::newRow("the close box, then Space and a click: neither acts")
        << QList<Input>{closeBox, space, clickOnRun} << 0 << false << 0 << true;
    QTest::newRow("a click on the box, then Alt+X: both act")
        << QList<Input>{clickOnBox, altX} << 0 << true << 0 << true;
    QTest::newRow("Space, a deferred call, then the close box: all act")
        << QList<Input>{space, deferred, closeBox} << 1 << false << 1 << true;
    QTest::newRow("two clicks on the box: back as it was")
        << QList<Input>{clickOnBox, clickOnBox} << 0 << false << 0 << false;
}

void TestInputHold::heldInputActsAfterReleaseInItsOrder()
{
    QFETCH(QList<Input>, inputs);
    QFETCH(int, runs);
    QFETCH(bool, checked);
    QFETCH(int, deferredCalls);
    QFETCH(bool, closed);
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);

    ui::InputHold hold({window.get()});
    for (const Input &input : inputs)
        deliver(input, *window, hold);
    hold.processEventsHoldingInput();
    QCOMPARE(window->runs, 0);
    QCOMPARE(window->m_box->isChecked(), false);
    QCOMPARE(window->deferredCalls, 0);
    QVERIFY2(window->isVisible(), "a close request waits for the release");

    hold.release();
    QCOMPARE(window->runs, 0);
    QVERIFY(letReleasedInputPlayOut());
    QCOMPARE(window->runs, runs);
    QCOMPARE(window->m_box->isChecked(), checked);
    QCOMPARE(window->deferredCalls, deferredCalls);
    QCOMPARE(!window->isVisible(), closed);
}

void TestInputHold::aClickIsTiedToWhatWasUnderThePointer_data()
{
    QTest::addColumn<bool>("coveredAtClick"); // the indication over the counting button
    QTest::addColumn<bool>("coveredAtRelease");
    QTest::addColumn<int>("runs");
    QTest::newRow("on the indication, gone by the release: nothing") << true << false << 0;
    QTest::newRow("on the indication, still there: the indication takes it") << true << true << 0;
    QTest::newRow("on the button, covered since: the button takes it") << false << true << 1;
    QTest::newRow("on the button, never covered") << false << false << 1;
}

// Replayed by its position, the click would land on what lies there at the release.
void TestInputHold::aClickIsTiedToWhatWasUnderThePointer()
{
    QFETCH(bool, coveredAtClick);
    QFETCH(bool, coveredAtRelease);
    QFETCH(int, runs);
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);

    ui::InputHold hold({window.get()});
    window->m_indication->setVisible(coveredAtClick);
    deliver(clickOnRun, *window, hold);
    hold.processEventsHoldingInput();
    window->m_indication->setVisible(coveredAtRelease);
    hold.release();
    QVERIFY(letReleasedInputPlayOut());
    QCOMPARE(window->runs, runs);
    QVERIFY(!window->m_run->isDown());
}

// A press on the button and a release over the check box: the release goes to the button,
// away from it, so neither clicks, and the button is not left down.
void TestInputHold::aReleaseGoesWhereThePressWent()
{
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);

    ui::InputHold hold({window.get()});
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, pointInWindow(window->m_run));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, pointInWindow(window->m_box));
    hold.release();
    QVERIFY(letReleasedInputPlayOut());
    QCOMPARE(window->runs, 0);
    QVERIFY(!window->m_box->isChecked());
    QVERIFY(!window->m_run->isDown());
}

// A hold that goes without a release took input meant for windows that are closing.
void TestInputHold::whatIsNotReleasedIsDropped()
{
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);
    {
        ui::InputHold hold({window.get()});
        for (const Input &input : {space, clickOnBox, deferred, closeBox, altX})
            deliver(input, *window, hold);
        hold.processEventsHoldingInput();
    }
    QVERIFY(letReleasedInputPlayOut());
    QCOMPARE(window->runs, 0);
    QVERIFY(!window->m_box->isChecked());
    QCOMPARE(window->deferredCalls, 0);
    QVERIFY(window->isVisible());

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pointInWindow(window->m_box));
    QVERIFY2(window->m_box->isChecked(), "once the hold has gone, input acts at once");
}

void TestInputHold::inputForAWindowNotHeldActsAtOnce()
{
    const std::unique_ptr<Window> held = shownWindow();
    QVERIFY(held);
    const std::unique_ptr<Window> other = shownWindow();
    QVERIFY(other);

    ui::InputHold hold({held.get(), nullptr});
    deliver(space, *other, hold);
    deliver(clickOnBox, *other, hold);
    QVERIFY(other->m_box->isChecked());
    QCOMPARE(other->runs, 1);
    hold.release();
    QVERIFY(letReleasedInputPlayOut());
    QCOMPARE(other->runs, 1);
    QVERIFY(other->m_box->isChecked());
}

// As the window system drops input for a window that has gone.
void TestInputHold::inputForAWindowClosedMeanwhileIsDropped()
{
    const std::unique_ptr<Window> first = shownWindow();
    QVERIFY(first);
    const std::unique_ptr<Window> second = shownWindow();
    QVERIFY(second);

    ui::InputHold hold({first.get(), second.get()});
    deliver(clickOnBox, *second, hold);
    deliver(deferred, *second, hold);
    deliver(clickOnBox, *first, hold);
    second->hide();
    hold.release();
    QVERIFY(letReleasedInputPlayOut());
    QVERIFY(!second->m_box->isChecked());
    QCOMPARE(second->deferredCalls, 0);
    QVERIFY(first->m_box->isChecked());
}

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
