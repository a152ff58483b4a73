#pragma once

#include <QCursor>

#include <optional>

namespace kelmirad {

// A screen cursor: a cursor shown over the whole program, or none for the default, where every
// window shows its own cursor.
using ScreenCursor = std::optional<QCursor>;

// Program-wide stack of screen cursors, so that nested operations can show a busy cursor and
// restore exactly the one shown before them. Every PushCursor is paired with one PopCursor.
class TWGCursorStack {
public:
    TWGCursorStack() = delete;

    static void PushCursor(const ScreenCursor &cursor);
    static void PopCursor();
};

// The hourglass for as long as the scope lasts, where there is a screen to show it on.
class TWGBusyCursor {
public:
    TWGBusyCursor();
    ~TWGBusyCursor();
    TWGBusyCursor(const TWGBusyCursor &) = delete;
    TWGBusyCursor &operator=(const TWGBusyCursor &) = delete;

private:
    bool m_shown;
};

} // namespace kelmirad
