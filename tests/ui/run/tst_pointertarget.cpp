// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a pointer event is tied to when it arrives, and where its replay goes once the window
// has changed: the events as the window system gave them in, what is sent out.

#include "controls/entrypathrole.h"
#include "ui/run/pointertarget.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// The number is padded to two digits: pathOf(3) is "/work/entry03", pathOf(20) is "/work/entry20".
// fill() stores this string and rowOf() looks for the same one, so both have to take it from here.
QString pathOf(int entry)
{
    return QStringLiteral("/work/entry%1").arg(entry, 2, 10, QLatin1Char('0'));
}

// A list of entries named by their paths, beside a check box.
class Window : public QWidget
{
public:
    Window()
    {
        resize(300, 200);
        m_list = new QListView(this);
        m_list->setGeometry(10, 10, 150, 180);
        m_list->setModel(&m_model);
        m_box = new QCheckBox(QStringLiteral("Files"), this);
        m_box->setGeometry(180, 10, 100, 30);
        fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        // The view emits clicked() for a release over the entry that took the press, so a path is
        // recorded only when both halves of a click reached the same entry.
        connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            clickedPaths << index.data(controls::EntryPathRole).toString();
        });
    }

    // The list re-read: these entries, in this order.
    void fill(const QList<int> &entries)
    {
        // Clearing removes every row and makes an index taken earlier invalid; what names an entry
        // across a re-read is the path stored with it.
        m_model.clear();
        for (int entry : entries) {
            auto *item = new QStandardItem(QStringLiteral("entry %1").arg(entry));
            item->setData(pathOf(entry), controls::EntryPathRole);
            m_model.appendRow(item);
        }
    }

    // The answer is in the viewport's coordinates, and for a row scrolled out of view it lies
    // outside the viewport's rect. An entry that is not in the model gives an invalid index from
    // value(0), and so an empty rectangle.
    QRect rowOf(int entry) const
    {
        const QModelIndex index = m_model
                                      .match(m_model.index(0, 0), controls::EntryPathRole,
                                             pathOf(entry), 1, Qt::MatchExactly)
                                      .value(0);
        return m_list->visualRect(index);
    }

    QStandardItemModel m_model;
    QListView *m_list;
    QCheckBox *m_box;
    QStringList clickedPaths;
};

// Keeps a copy of each pointer event that reaches one widget, and stops it there, as the hold
// does: the copies are what the window system gave, spontaneous flag and all.
class Recorder : public QObject
{
public:
    explicit Recorder(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~Recorder() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // In order of arrival, so for a click the press is at 0 and the release at 1.
    std::vector<std::unique_ptr<QSinglePointEvent>> events;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            // The event belongs to its sender and is gone after delivery, so a clone is kept. The
            // cast holds for the three types listed above: mouse and wheel events both derive from
            // QSinglePointEvent.
            events.emplace_back(static_cast<QSinglePointEvent *>(event->clone()));
            // True ends the delivery here: the widget does not react to the live click, and what a
            // test sees later comes from the replay.
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_widget;
};

std::unique_ptr<Window> shownWindow()
{
    // Gives null when the window does not become active in time, which the callers check. A
    // widget's hasFocus() is true only in an active window.
    auto window = std::make_unique<Window>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// A click by the window system at point of widget: its press and its release, as they came.
std::vector<std::unique_ptr<QSinglePointEvent>> recordClick(QWidget *widget, QPoint point)
{
    Recorder recorder(widget);
    // The click goes to the QWindow, not to the widget: that way it passes through Qt's window
    // system interface and arrives marked as spontaneous. The point is therefore given in the
    // window's coordinates.
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), point));
    // A member of a local object is not moved by a plain return, and a vector of unique_ptr cannot
    // be copied. The recorder ends here too, so its filter is off the widget before any replay.
    return std::move(recorder.events);
}

// Makes one target per event, at the same index, from the window as it stands now; a test calls
// this before it changes the window.
std::vector<ui::PointerTarget>
targetsOf(QWidget *widget, const std::vector<std::unique_ptr<QSinglePointEvent>> &events)
{
    std::vector<ui::PointerTarget> targets;
    for (const auto &event : events)
        targets.push_back(ui::PointerTarget::of(widget, event->position(), *event));
    return targets;
}

// Event i goes through target i, the press before the release; there must be an event for every
// target.
void replay(const std::vector<ui::PointerTarget> &targets,
            const std::vector<std::unique_ptr<QSinglePointEvent>> &events)
{
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i].replay(*events[i]);
}

// What becomes of the window between the click and its replay.
enum class Change
{
    Nothing,
    EntryMovedDown,
    ListScrolledAway,
    EntryGone,
    ListHidden,
    ListDisabled,
    ListDeleted,
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestPointerTarget : public QObject
{
    Q_OBJECT

private slots:
    void aClickOnAnEntryFollowsTheEntry_data();
    void aClickOnAnEntryFollowsTheEntry();
    void aClickAwayFromEveryEntryIsTiedToNothing();
    void aClickOnAWidgetGoesToItsPoint();
    void onlyAClickFromTheWindowSystemMovesTheFocus();
    void theWheelIsTiedToTheListNotToAnEntry();
};

void TestPointerTarget::aClickOnAnEntryFollowsTheEntry_data()
{
    // As long as the list can take input and still holds the entry, the click is expected to reach
    // it, in view or not; in the other rows the click is dropped.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("clicked"); // the paths the list reports clicked
    QTest::newRow("nothing changed") << Change::Nothing << QStringList{pathOf(3)};
    QTest::newRow("the list re-read with the entry further down, out of view")
        << Change::EntryMovedDown << QStringList{pathOf(3)};
    QTest::newRow("the list scrolled away from it")
        << Change::ListScrolledAway << QStringList{pathOf(3)};
    QTest::newRow("the entry gone from the list") << Change::EntryGone << QStringList();
    QTest::newRow("the list hidden") << Change::ListHidden << QStringList();
    QTest::newRow("the list disabled") << Change::ListDisabled << QStringList();
    QTest::newRow("the list deleted") << Change::ListDeleted << QStringList();
}

// Named by its path, not its row: replayed by row, the click would open what lies there now.
void TestPointerTarget::aClickOnAnEntryFollowsTheEntry()
{
    QFETCH(Change, change);
    QFETCH(QStringList, clicked);
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);
    QWidget *viewport = window->m_list->viewport();
    const QRect row = window->rowOf(3);
    const auto events = recordClick(viewport, row.center() + QPoint(0, row.height() / 4));
    QCOMPARE(events.size(), size_t(2));
    const std::vector<ui::PointerTarget> targets = targetsOf(viewport, events);
    QVERIFY(!targets[0].isEmpty());
    QCOMPARE(targets[0].widget(), viewport);
    QVERIFY(window->clickedPaths.isEmpty());

    switch (change) {
    case Change::Nothing:
        break;
    case Change::EntryMovedDown:
        // In reverse order entry 3 goes from row 2 to row 17, counted from 0, and entry 18 takes
        // row 2. A click replayed by row would report entry 18.
        window->fill({20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
        QVERIFY2(!viewport->rect().contains(window->rowOf(3)), "the entry is out of view");
        break;
    case Change::ListScrolledAway:
        window->m_list->scrollToBottom();
        QVERIFY2(!viewport->rect().contains(window->rowOf(3)), "the entry is out of view");
        break;
    case Change::EntryGone:
        // Entry 4 moves up into the row that entry 3 had; the click must not reach it.
        window->fill({1, 2, 4, 5, 6});
        break;
    case Change::ListHidden:
        window->m_list->hide();
        break;
    case Change::ListDisabled:
        window->m_list->setEnabled(false);
        break;
    case Change::ListDeleted:
        // The viewport is deleted with its list, so the target has to notice by itself: widget()
        // reads null and the replay below has nowhere to go.
        delete window->m_list;
        QVERIFY(!targets[0].widget());
        break;
    }
    replay(targets, events);
    QCOMPARE(window->clickedPaths, clicked);
}

void TestPointerTarget::aClickAwayFromEveryEntryIsTiedToNothing()
{
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);
    window->fill({1, 2});
    QWidget *viewport = window->m_list->viewport();
    const QPoint below(window->rowOf(2).center().x(), window->rowOf(2).bottom() + 20);
    QVERIFY(viewport->rect().contains(below));
    const auto events = recordClick(viewport, below);
    QCOMPARE(events.size(), size_t(2));
    const std::vector<ui::PointerTarget> targets = targetsOf(viewport, events);
    QVERIFY2(targets[0].isEmpty(), "a click there means no entry");
    QVERIFY(!targets[0].widget());
    // The list has grown to eight entries, so one may now lie under the recorded point; it must
    // not be clicked.
    window->fill({1, 2, 3, 4, 5, 6, 7, 8});
    replay(targets, events);
    QVERIFY(window->clickedPaths.isEmpty());
}

void TestPointerTarget::aClickOnAWidgetGoesToItsPoint()
{
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);
    QCheckBox *box = window->m_box;
    const auto events = recordClick(box, QPoint(8, box->height() / 2));
    QCOMPARE(events.size(), size_t(2));
    const std::vector<ui::PointerTarget> targets = targetsOf(box, events);
    QCOMPARE(targets[0].widget(), box);
    QVERIFY(!box->isChecked());
    // One pair of targets serves every replay of this test; a target is not used up. The box
    // becomes checked, stays so while disabled and while hidden, and is cleared by the last
    // replay.
    replay(targets, events);
    QVERIFY(box->isChecked());
    box->setEnabled(false);
    replay(targets, events);
    QVERIFY2(box->isChecked(), "a disabled widget takes no click");
    box->setEnabled(true);
    box->hide();
    replay(targets, events);
    QVERIFY2(box->isChecked(), "a hidden widget takes no click");
    box->show();
    replay(targets, events);
    QVERIFY(!box->isChecked());
}

// Qt gives the focus on a click only for the window system's events; a replayed click leaves
// it where the live click would have. A click that a program made up moves nothing.
void TestPointerTarget::onlyAClickFromTheWindowSystemMovesTheFocus()
{
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);
    QCheckBox *box = window->m_box;
    window->m_list->setFocus();
    QVERIFY(window->m_list->hasFocus());
    const QPoint point(8, box->height() / 2);
    // Built by hand, so spontaneous() is false; that is the difference from the recorded press
    // further down.
    const QMouseEvent press(QEvent::MouseButtonPress, point, box->mapToGlobal(point),
                            Qt::LeftButton, Qt::LeftButton, {});
    ui::PointerTarget::of(box, point, press).replay(press);
    QVERIFY2(window->m_list->hasFocus(), "a made-up press leaves the focus");

    const auto events = recordClick(box, point);
    QCOMPARE(events.size(), size_t(2));
    QVERIFY(events[0]->spontaneous());
    replay(targetsOf(box, events), events);
    QVERIFY(box->hasFocus());
    QVERIFY(box->isChecked());
}

// The wheel scrolls the list wherever the pointer is over it, entry or not.
void TestPointerTarget::theWheelIsTiedToTheListNotToAnEntry()
{
    const std::unique_ptr<Window> window = shownWindow();
    QVERIFY(window);
    window->fill({1, 2});
    QWidget *viewport = window->m_list->viewport();
    const QPointF below(window->rowOf(2).center().x(), window->rowOf(2).bottom() + 20);
    // An angle delta of -120 is one notch of an ordinary wheel turned towards the user, which
    // scrolls down. There is no pixel delta.
    const QWheelEvent wheel(below, viewport->mapToGlobal(below), QPoint(), QPoint(0, -120),
                            Qt::NoButton, {}, Qt::NoScrollPhase, false);
    const ui::PointerTarget target = ui::PointerTarget::of(viewport, below, wheel);
    QVERIFY(!target.isEmpty());
    QCOMPARE(target.widget(), viewport);
    window->fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
    // The view lays out new rows later, from the event loop. Until the scroll bar has a range, a
    // wheel event could not move it.
    QTRY_VERIFY(window->m_list->verticalScrollBar()->maximum() > 0);
    QCOMPARE(window->m_list->verticalScrollBar()->value(), 0);
    target.replay(wheel);
    QVERIFY(window->m_list->verticalScrollBar()->value() > 0);
}

QTEST_MAIN(TestPointerTarget)
#include "tst_pointertarget.moc"
