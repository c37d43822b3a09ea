// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/inputhold.h"

#include "ui/run/immediateshortcuts.h"
#include "ui/run/pointertarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// What a user does to a window, by how the hold keeps it. A ShortcutOverride is kept with the
// key press it comes with, so that neither a shortcut nor the menu bar's Alt handling acts on
// half a key stroke. Enter, leave and hover are left alone: they only change how a control is
// drawn.
enum class Kind
{
    NotInput,
    // Mouse buttons, moves and the wheel: tied to what they point at as they arrive.
    Pointer,
    // Touch, pen and gestures: refused, so that the platform sends the mouse events it makes
    // of them instead, which are kept as pointer input.
    MouseInstead,
    // Taken and never replayed: a move with no button down only changes what is drawn as
    // hovered; the frame's own mouse events are the window system's business; and no control
    // has a context menu, while one from the pointer would be placed by position afterwards.
    Dropped,
    // Keys, shortcuts and text input: replayed in their order to where they were addressed.
    InOrder,
    Close,
};

Kind kindOf(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseMove:
        return static_cast<const QSinglePointEvent &>(event).buttons() == Qt::NoButton
                   ? Kind::Dropped
                   : Kind::Pointer;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return Kind::Pointer;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return Kind::MouseInstead;
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::ContextMenu:
        return Kind::Dropped;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return Kind::InOrder;
    case QEvent::Close:
        return Kind::Close;
    default:
        return Kind::NotInput;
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

void InputHold::processEventsHoldingInput()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void InputHold::release()
{
    stopHolding();
    for (Held &held : m_held) {
        if (!held.receiver)
            continue;
        // The receiver is the context: a held event whose receiver has gone goes with it. Each
        // is done to its end in its turn, a shortcut's click included, so that once a close
        // request has closed its window, nothing held after it reaches that window.
        QMetaObject::invokeMethod(
            held.receiver,
            [window = held.window, replay = std::move(held.replay)] {
                if (!window || !window->isVisible())
                    return;
                const ImmediateShortcuts inItsTurn(window);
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

// A window system's pointer event comes to the window and is placed there by its position,
// the release going where the press went; an event addressed to a widget names its widget.
QWidget *InputHold::pointedWidget(QWidget *window, QObject *receiver,
                                  const QSinglePointEvent &event)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget;
    const bool followsPress =
        event.type() == QEvent::MouseButtonRelease || event.type() == QEvent::MouseMove;
    if (followsPress && m_pressed && m_pressed->window() == window)
        return m_pressed;
    QWidget *under = window->childAt(event.position().toPoint());
    return under ? under : window;
}

void InputHold::holdPointer(QWidget *window, QObject *receiver, const QSinglePointEvent &event)
{
    QWidget *widget = pointedWidget(window, receiver, event);
    const bool fromWindow = !receiver->isWidgetType();
    if (fromWindow &&
        (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick))
        m_pressed = widget;
    else if (fromWindow && event.type() == QEvent::MouseButtonRelease &&
             event.buttons() == Qt::NoButton)
        m_pressed = nullptr;
    const QPointF local = fromWindow ? widget->mapFrom(window, event.position()) : event.position();
    const PointerTarget target = PointerTarget::of(widget, local, event);
    if (target.isEmpty())
        return;
    std::shared_ptr<QSinglePointEvent> copy(static_cast<QSinglePointEvent *>(event.clone()));
    m_held.push_back({window, target.widget(), [target, copy] { target.replay(*copy); }});
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event)
{
    const Kind kind = kindOf(*event);
    if (kind == Kind::NotInput)
        return false;
    QWidget *window = heldWindowOf(receiver);
    if (!window)
        return false;
    QPointer<QObject> target = receiver;
    switch (kind) {
    case Kind::NotInput:
    case Kind::Dropped:
        break;
    case Kind::Pointer:
        holdPointer(window, receiver, static_cast<const QSinglePointEvent &>(*event));
        break;
    case Kind::MouseInstead:
        event->ignore();
        break;
    case Kind::Close:
        // Not closed: whoever asked learns so, and the window stays until the replay.
        event->ignore();
        m_held.push_back({window, receiver, [target] { closeAgain(target); }});
        break;
    case Kind::InOrder: {
        std::shared_ptr<QEvent> copy(event->clone());
        m_held.push_back({window, receiver, [target, copy] {
                              if (target)
                                  QCoreApplication::sendEvent(target, copy.get());
                          }});
        break;
    }
    }
    return true;
}

} // namespace ui
