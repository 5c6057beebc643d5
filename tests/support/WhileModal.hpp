#pragma once

// A modal dialog runs an event loop of its own: a test acts on it from a timer meanwhile.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qm::test {

// Calls `step` with the modal widget in front every few milliseconds while there is one,
// until `step` returns true.
inline void whileModal(const std::function<bool(QWidget*)>& step)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && step(modal)) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

} // namespace qm::test
