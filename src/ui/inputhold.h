#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace ui {

// Holds back what the user asks of the program's windows while a Set Case run is under way,
// and hands it to the event loop, in the order it came, once the run has ended.
//
// The run keeps its windows painted by letting the event loop run now and then with
// QEventLoop::ExcludeUserInputEvents. That flag keeps the window system's own input waiting
// in its queue (with XCB and in Qt's window-system queue a close request from the window
// manager counts as input too), but posted events and queued calls are still delivered, and
// QWidget::close() reaches the window at once. So while a hold exists, an application-wide
// event filter stops every input event, shortcut and close request addressed to one of the
// held windows or their controls and keeps a copy; handlers that something else still
// reaches (a queued click(), an animated click) are kept with defer().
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

    // Lets input that waits in the window system's queue reach the hold now. A modal message
    // box is about to open: its event loop would take that input and, the other windows
    // being blocked by it, throw it away.
    void takeWaitingInput();

    // Stops holding and queues everything held, in order. Input for a window that is no
    // longer shown when its turn comes is dropped, as the window system drops it.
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
    void stopHolding();

    QList<QPointer<QWidget>> m_windows;
    std::vector<Held> m_held;
    bool m_holding = false;
};

} // namespace ui
