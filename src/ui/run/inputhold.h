// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QSinglePointEvent;
class QWidget;

namespace ui {

// Holds back what the user asks of the program's windows while a Set Case run is under way,
// and hands it to the event loop, in the order it came, once the run has ended.
//
// The run keeps its windows painted by letting the event loop run now and then, through
// processEventsHoldingInput(); README.md beside this file sets out the rules. While a hold
// exists, an application-wide event filter stops every input event, shortcut and close request
// addressed to one of the held windows or their controls and keeps it; handlers that something
// else still reaches (a queued click(), an animated click) are kept with defer().
//
// Pointer input is tied, as it arrives, to what it points at on the screen at that moment: the
// widget under the pointer, and in a list the entry there by its full path (PointerTarget).
// Replayed by its position after the run, it would land on whatever lies there by then: the
// controls the progress indication covered, or the row a re-read list has moved another
// folder into. A click on the progress indication itself comes to nothing, since the
// indication has gone by then. Keys, shortcuts and close requests keep their order and go
// where they would have gone live: keys to the focus, as the keys before them have moved it.
class InputHold : public QObject
{
    Q_OBJECT

public:
    // Starts holding what is addressed to these top-level windows.
    explicit InputHold(const QList<QWidget *> &windows);
    // Stops holding. What was not released is dropped: it was meant for windows that closed.
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // A call asked for while the run is under way, to be made after it in its turn; it is
    // dropped if window has closed by then.
    void defer(QWidget *window, std::function<void()> call);

    // Runs the event loop once: paints the windows and lets input that waits in the window
    // system's queue reach the hold now, to be tied to what the windows show at this moment.
    // Whatever else is queued runs here too (posted calls, timers), in the middle of the run's
    // step: the caller must be in a state where that is safe. The run calls it while its
    // windows still show what the user pointed at: at each update of its progress, before a
    // modal message box (whose event loop would take that input and, the other windows being
    // blocked by it, throw it away), before the lists are re-read, and before the progress
    // indication goes.
    void processEventsHoldingInput();

    // Stops holding and queues everything held, in order, each to be done to its end in its
    // turn (a button's access key clicks it at once). Input for a window that is no longer
    // shown when its turn comes is dropped, as the window system drops it: nothing that came
    // after a close request acts once the request has closed the window.
    void release();

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QWidget> window;
        QPointer<QObject> receiver;
        std::function<void()> replay;
    };

    QWidget *heldWindowOf(QObject *receiver) const;
    void holdPointer(QWidget *window, QObject *receiver, const QSinglePointEvent &event);
    QWidget *pointedWidget(QWidget *window, QObject *receiver, const QSinglePointEvent &event);
    void stopHolding();

    QList<QPointer<QWidget>> m_windows;
    std::vector<Held> m_held;
    bool m_holding = false;
    // Where the window system's pointer went down: its moves and its release go there too.
    QPointer<QWidget> m_pressed;
};

} // namespace ui
