#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kelmirad::test {

// Runs `act` on the modal window of the kind that `open` shows; `act` must close it. A missing
// window or one left open is a test failure; the result says whether the window was seen.
template <class Window>
bool withModal(const std::function<void()> &open, const std::function<void(Window &)> &act)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window)
            return;
        seen = true;
        act(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << "the window was left open";
            window->reject();
        }
    });
    open();
    if (!seen)
        ADD_FAILURE() << "no modal window of the expected kind";
    return seen;
}

} // namespace kelmirad::test
