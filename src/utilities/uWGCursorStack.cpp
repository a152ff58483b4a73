#include "uWGCursorStack.h"

#include "uWGList.h"

#include <QGuiApplication>

namespace kelmirad {

namespace {

IWGListPtr<ScreenCursor> &cursorStack()
{
    static IWGListPtr<ScreenCursor> FCursorStack = TWGList<ScreenCursor>::Create();
    return FCursorStack;
}

// A program without a screen (tests, tools) has no override cursor: Qt's cursor calls need a
// QGuiApplication.
bool hasScreen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

ScreenCursor currentScreenCursor()
{
    if (!hasScreen())
        return ScreenCursor();
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? ScreenCursor(*cursor) : ScreenCursor();
}

// Qt keeps a stack of override cursors itself; ours is the one that counts, so Qt's holds at
// most one entry.
void setScreenCursor(const ScreenCursor &cursor)
{
    if (!hasScreen())
        return;
    if (!cursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(*cursor);
    } else {
        QGuiApplication::setOverrideCursor(*cursor);
    }
}

} // namespace

void TWGCursorStack::PushCursor(const ScreenCursor &cursor)
{
    cursorStack()->Add(currentScreenCursor());
    setScreenCursor(cursor);
}

void TWGCursorStack::PopCursor()
{
    IWGListPtr<ScreenCursor> &stack = cursorStack();
    ScreenCursor cursor;
    if (!stack->IsEmpty()) {
        const int last = stack->GetCount() - 1;
        cursor = stack->GetItem(last);
        stack->Delete(last);
    }
    setScreenCursor(cursor);
}

TWGBusyCursor::TWGBusyCursor() : m_shown(hasScreen())
{
    if (m_shown)
        TWGCursorStack::PushCursor(QCursor(Qt::WaitCursor));
}

TWGBusyCursor::~TWGBusyCursor()
{
    if (m_shown)
        TWGCursorStack::PopCursor();
}

} // namespace kelmirad
