/*
 * Checks that pushing and popping cursors steers Qt's application-wide override cursor. That state
 * is shared by the tests, so each must end with no override set.
 */
#include "QtPrinters.h"
#include "uWGCursorStack.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

using namespace kelmirad;

namespace {

// The shape shown over the whole program, or -1 when every window shows its own cursor.
int screenShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

} // namespace

TEST(WGCursorStack, PopRestoresTheCursorShownBeforeThePush)
{
    ASSERT_EQ(screenShape(), -1);
    TWGCursorStack::PushCursor(QCursor(Qt::WaitCursor));
    EXPECT_EQ(screenShape(), int(Qt::WaitCursor));
    TWGCursorStack::PushCursor(QCursor(Qt::BusyCursor));
    EXPECT_EQ(screenShape(), int(Qt::BusyCursor));
    // ScreenCursor() removes the override but still takes up a level of the stack, so three pops
    // are needed below.
    TWGCursorStack::PushCursor(ScreenCursor());
    EXPECT_EQ(screenShape(), -1);

    TWGCursorStack::PopCursor();
    EXPECT_EQ(screenShape(), int(Qt::BusyCursor));
    TWGCursorStack::PopCursor();
    EXPECT_EQ(screenShape(), int(Qt::WaitCursor));
    TWGCursorStack::PopCursor();
    EXPECT_EQ(screenShape(), -1);
}

TEST(WGCursorStack, PopOnAnEmptyStackShowsTheDefaultCursor)
{
    // This cursor is set behind the stack's back; popping with nothing stored must clear it all
    // the same.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    TWGCursorStack::PopCursor();
    EXPECT_EQ(screenShape(), -1);

    TWGCursorStack::PushCursor(QCursor(Qt::WaitCursor));
    TWGCursorStack::PopCursor();
    // One pop more than there were pushes.
    TWGCursorStack::PopCursor();
    EXPECT_EQ(screenShape(), -1);
}
