#include "inputhold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// What a user does to a window: pointer, wheel, keys, shortcuts, touch, pen, and closing it.
// A ShortcutOverride is held with the key press it comes with, so that neither a shortcut
// nor the menu bar's Alt handling acts on half a key stroke. Enter, leave and hover are
// left alone: they only change how a control is drawn.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// A close request is replayed as a close, not as a bare event: for a widget only close()
// runs the whole of closing (the close event, then hiding), and for a window it goes the
// way the window system's own request goes.
void closeAgain(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        widget->close();
    else if (auto *window = qobject_cast<QWindow *>(receiver))
        window->close();
}

} // namespace

InputHold::InputHold(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows) {
        if (window)
            m_windows.append(window);
    }
    QCoreApplication::instance()->installEventFilter(this);
    m_holding = true;
}

InputHold::~InputHold()
{
    stopHolding();
}

void InputHold::stopHolding()
{
    if (!m_holding)
        return;
    m_holding = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

void InputHold::defer(QWidget *window, std::function<void()> call)
{
    m_held.push_back({window, window, std::move(call)});
}

void InputHold::takeWaitingInput()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void InputHold::release()
{
    stopHolding();
    for (Held &held : m_held) {
        if (!held.receiver)
            continue;
        // The receiver is the context: a held event whose receiver has gone goes with it.
        QMetaObject::invokeMethod(
            held.receiver,
            [window = held.window, replay = std::move(held.replay)] {
                if (window && window->isVisible())
                    replay();
            },
            Qt::QueuedConnection);
    }
    m_held.clear();
}

QWidget *InputHold::heldWindowOf(QObject *receiver) const
{
    if (auto *widget = qobject_cast<QWidget *>(receiver)) {
        QWidget *top = widget->window();
        return m_windows.contains(top) ? top : nullptr;
    }
    if (auto *window = qobject_cast<QWindow *>(receiver)) {
        for (const QPointer<QWidget> &held : m_windows) {
            if (held && held->windowHandle() == window)
                return held;
        }
    }
    return nullptr;
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event)
{
    if (!isInput(event->type()))
        return false;
    QWidget *window = heldWindowOf(receiver);
    if (!window)
        return false;
    QPointer<QObject> target = receiver;
    if (event->type() == QEvent::Close) {
        // Not closed: whoever asked learns so, and the window stays until the replay.
        event->ignore();
        m_held.push_back({window, receiver, [target] { closeAgain(target); }});
        return true;
    }
    std::shared_ptr<QEvent> copy(event->clone());
    m_held.push_back({window, receiver, [target, copy] {
                          if (target)
                              QCoreApplication::sendEvent(target, copy.get());
                      }});
    return true;
}

} // namespace ui
