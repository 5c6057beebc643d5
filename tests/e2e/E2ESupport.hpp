#pragma once

// Qt-side helpers of the end-to-end tests (no Xlib here: its macros clash with Qt names).

#include "support/WaitUntil.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QTest>
#include <functional>

namespace qm::e2e {

// Polls while the event loop runs; false on time-out.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = test::patienceMs)
{
    return test::waitUntil(done, timeoutMs);
}

// A desktop palette around a window colour: light or dark for the looks tests.
inline QPalette paletteWithWindow(QColor window, QColor text)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Base, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, window);
    return p;
}

} // namespace qm::e2e
