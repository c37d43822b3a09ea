// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/checkbox.h"
#include "controls/messageboxservice.h"
#include "controls/optionbutton.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using runtime::RuntimeError;
using namespace controls;

// The check boxes, the option buttons and the message boxes; none of them reads a folder.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void checkBoxHoldsCheckStates_data();
    void checkBoxHoldsCheckStates();
    void checkBoxRefusesOtherValues_data();
    void checkBoxRefusesOtherValues();
    void checkBoxClickTogglesBetweenZeroAndOne_data();
    void checkBoxClickTogglesBetweenZeroAndOne();

    void optionButtonsSelectOneAndClearOthers();
    void optionButtonsCanBothBeClear();
    void optionButtonClickSelectsAndClearsTheOther();

    void messageBoxShowsPromptAndTitleVerbatim();
    void messageBoxRefusesOtherButtonValues();
};

void TestControls::checkBoxHoldsCheckStates_data()
{
    QTest::addColumn<qint16>("value");
    QTest::addColumn<Qt::CheckState>("shown");
    QTest::newRow("0 unchecked") << qint16(0) << Qt::Unchecked;
    QTest::newRow("1 checked") << qint16(1) << Qt::Checked;
    QTest::newRow("2 grayed") << qint16(2) << Qt::PartiallyChecked;
}

void TestControls::checkBoxHoldsCheckStates()
{
    QFETCH(qint16, value);
    QFETCH(Qt::CheckState, shown);
    CheckBox box(QStringLiteral("Files"));
    box.setValue(value);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.checkState(), shown);
}

void TestControls::checkBoxRefusesOtherValues_data()
{
    QTest::addColumn<qint16>("value");
    // 3 and -1 lie just outside the accepted 0 to 2; the other two are the ends of the 16-bit
    // range.
    QTest::newRow("3") << qint16(3);
    QTest::newRow("-1") << qint16(-1);
    QTest::newRow("32767") << qint16(32767);
    QTest::newRow("-32768") << qint16(-32768);
}

void TestControls::checkBoxRefusesOtherValues()
{
    QFETCH(qint16, value);
    CheckBox box(QStringLiteral("Files"));
    // Starts from 2 so that the last check can tell an untouched value from one reset to 0 by the
    // refused call.
    box.setValue(2);
    const std::optional<RuntimeError> error = errorOf([&] { box.setValue(value); });
    QVERIFY2(error, "the value was accepted");
    QCOMPARE(error->number(), runtime::errors::InvalidPropertyValue);
    QVERIFY2(error->description().contains("Files"), qPrintable(error->description()));
    QCOMPARE(box.value(), qint16(2));
}

// From grayed a click checks, as Qt's tristate cycle and Windows' check boxes both do.
void TestControls::checkBoxClickTogglesBetweenZeroAndOne_data()
{
    QTest::addColumn<qint16>("before");
    QTest::addColumn<qint16>("afterOne");
    QTest::addColumn<qint16>("afterTwo");
    QTest::newRow("from 0") << qint16(0) << qint16(1) << qint16(0);
    QTest::newRow("from 1") << qint16(1) << qint16(0) << qint16(1);
    // A grayed box is checked by the mouse click and then cleared by the space bar: 2, 1, 0.
    // Neither step leads back to 2.
    QTest::newRow("from 2 grayed") << qint16(2) << qint16(1) << qint16(0);
}

void TestControls::checkBoxClickTogglesBetweenZeroAndOne()
{
    QFETCH(qint16, before);
    QFETCH(qint16, afterOne);
    QFETCH(qint16, afterTwo);
    QWidget window;
    // The window owns the box as its parent and deletes it, so it is made with new and not deleted
    // here.
    auto *box = new CheckBox(QStringLiteral("Files"), &window);
    box->setGeometry(10, 10, 80, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    box->setValue(before);
    // The position counts from the box's own corner. It lies near the left edge at half of the
    // height of 20, beside the check mark, and not in blank space right of the caption.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(box->value(), afterOne);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->value(), afterTwo);
}

void TestControls::optionButtonsSelectOneAndClearOthers()
{
    QWidget window;
    auto *lower = new OptionButton(QStringLiteral("Lower Case"), &window);
    auto *upper = new OptionButton(QStringLiteral("Upper Case"), &window);
    QWidget elsewhere;
    auto *stranger = new OptionButton(QStringLiteral("elsewhere"), &elsewhere);
    // Selected first, in a container of its own: a group that reached across containers would
    // clear it when lower is selected below.
    stranger->setValue(true);

    lower->setValue(true);
    QVERIFY(lower->value());
    QVERIFY(!upper->value());
    upper->setValue(true);
    QVERIFY(!lower->value());
    QVERIFY(upper->value());
    QVERIFY2(stranger->value(), "a button of another container is not in the group");
}

// Qt's own auto-exclusive buttons ignore an attempt to uncheck the one that is checked, so the
// state with none selected is tested on its own.
void TestControls::optionButtonsCanBothBeClear()
{
    QWidget window;
    auto *lower = new OptionButton(QStringLiteral("Lower Case"), &window);
    auto *upper = new OptionButton(QStringLiteral("Upper Case"), &window);
    lower->setValue(true);
    lower->setValue(false);
    QVERIFY(!lower->value());
    QVERIFY(!upper->value());

    upper->setValue(true);
    // lower is already clear here, and setting it to false again must not disturb the group.
    lower->setValue(false);
    QVERIFY2(upper->value(), "clearing one leaves the other as it is");
    upper->setValue(false);
    QVERIFY(!upper->value());
}

void TestControls::optionButtonClickSelectsAndClearsTheOther()
{
    QWidget window;
    auto *lower = new OptionButton(QStringLiteral("Lower Case"), &window);
    auto *upper = new OptionButton(QStringLiteral("Upper Case"), &window);
    lower->setGeometry(10, 10, 100, 20);
    upper->setGeometry(10, 40, 100, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    lower->setValue(true);
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY(upper->value());
    QVERIFY(!lower->value());
    // A check box would be cleared by the second click. An option button stays on, since a click
    // can select but not clear.
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY2(upper->value(), "a click on the selected button leaves it selected");

    upper->setValue(false);
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(8, 10));
    QVERIFY2(lower->value(), "a click selects from neither selected");
    QVERIFY(!upper->value());
}

// The one place that meets a real message box: it is read and dismissed from a timer while
// showMessage waits on it. The timer looks for it until a deadline, then ends whatever dialog
// is open, so a missing box fails the test rather than leaving it waiting to its time-out.
void TestControls::messageBoxShowsPromptAndTitleVerbatim()
{
    // Read as rich text, the tags would vanish and the two spaces shrink to one; the check for
    // PlainText below guards against that.
    const QString prompt = QStringLiteral("<b>An case</b> conversion  error & more");
    const QString title = QStringLiteral("Error -5");
    bool found = false;
    QString seenTitle, seenText;
    // The starting values differ from the expected ones, NoIcon, one button, application-modal and
    // plain text, so a property that is not read from a box cannot pass.
    QMessageBox::Icon seenIcon = QMessageBox::Warning;
    int seenButtons = -1;
    Qt::WindowModality seenModality = Qt::NonModal;
    Qt::TextFormat seenFormat = Qt::RichText;
    const QDeadlineTimer deadline(5000);
    QTimer poll;
    poll.setInterval(10);
    // Connected before showMessage() is called, because that call does not return until the box is
    // closed. The box's own event loop keeps the timer firing meanwhile. The lambda captures
    // locals by reference, and they are still alive then.
    connect(&poll, &QTimer::timeout, [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            found = true;
            poll.stop();
            // The properties are copied before the box is dismissed, since it may no longer exist
            // once showMessage() returns.
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            seenButtons = int(box->buttons().size());
            seenModality = box->windowModality();
            seenFormat = box->textFormat();
            // Either branch ends the box, so showMessage() returns even if the box has no OK
            // button.
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->done(QMessageBox::Cancel);
            return;
        }
        if (!deadline.hasExpired())
            return;
        poll.stop();
        for (QWidget *window : windows) {
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->done(QDialog::Rejected);
        }
    });
    poll.start();
    MessageBoxService().showMessage(prompt, 0, title);
    // Needed if showMessage() returns without having shown a box; the timer would otherwise still
    // be running.
    poll.stop();
    QVERIFY2(found, "no message box was shown");
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenText, prompt);
    QCOMPARE(seenFormat, Qt::PlainText);
    QCOMPARE(seenIcon, QMessageBox::NoIcon);
    QCOMPARE(seenButtons, 1);
    QCOMPARE(seenModality, Qt::ApplicationModal);
}

// 0 is the buttons value used in the test above; 1 must raise the error before a box opens. No
// timer runs here to dismiss one, so an accepted value would leave the call waiting.
void TestControls::messageBoxRefusesOtherButtonValues()
{
    const std::optional<RuntimeError> error = errorOf([] {
        MessageBoxService().showMessage(QStringLiteral("prompt"), 1, QStringLiteral("title"));
    });
    QVERIFY2(error, "buttons value 1 was accepted");
    QCOMPARE(error->number(), runtime::errors::InvalidProcedureCall);
}

// Widgets need a QApplication, and this macro creates one before the tests run.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
