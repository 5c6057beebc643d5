#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace qm::test {

// Every line logged, from any thread, while the object lives (one at a time).
class LoggedLines {
public:
    LoggedLines()
    {
        std::lock_guard lock(mutex());
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            std::lock_guard lock(mutex());
            lines() << line;
        });
    }
    ~LoggedLines() { qInstallMessageHandler(previous_); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // The lines logged so far that hold `text`.
    QStringList holding(const QString& text) const
    {
        std::lock_guard lock(mutex());
        return lines().filter(text);
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static QStringList& lines()
    {
        static QStringList shared;
        return shared;
    }

    QtMessageHandler previous_ = nullptr;
};

} // namespace qm::test
