#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kelmirad::test {

// Runs `act` on the modal window of the kind that `open` shows; `act` must close it. The window is
// looked for every few milliseconds, since `open` may turn the event loop (sending, reading) before
// it shows. A missing window or one left open is a test failure; the result says whether it was seen.
template <class Window>
bool withModal(const std::function<void()> &open, const std::function<void(Window &)> &act)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll.stop();
        seen = true;
        act(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << "the window was left open";
            window->reject();
        }
    });
    poll.start();
    open();
    poll.stop();
    if (!seen)
        ADD_FAILURE() << "no modal window of the expected kind";
    return seen;
}

} // namespace kelmirad::test
