#pragma once

// On a real display a top-level's size is what the server last confirmed.
// The confirmation of its mapping can arrive after a resize and undo it for
// a moment, so a test shows the window, waits for it, and then waits for
// each size it asks for. Offscreen, both return at once.

#include <QSize>
#include <QTest>
#include <QWidget>

[[nodiscard]] inline bool ShowAndWait(QWidget& window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

[[nodiscard]] inline bool ResizeAndWait(QWidget& window, QSize size)
{
    window.resize(size);
    return QTest::qWaitFor([&] { return window.size() == size; }, 5000);
}
