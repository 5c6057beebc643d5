#pragma once

#include "app/App/CommandPaletteRowList.hpp"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

namespace qm {

// The palette's match of its rows, run beside the UI thread (on Qt's shared pool): a key's
// match starts at once and stops the one before it, and only the newest answer comes back,
// on the UI thread. The texts a match reads may be made ahead, each list's on a thread of
// its own, while the palette waits for the first key. Nothing here waits for a worker.
class PaletteRowMatch final : public QObject {
    Q_OBJECT

public:
    explicit PaletteRowMatch(QObject* parent = nullptr);
    // A match still running stops within a few hundred rows; its answer is dropped.
    ~PaletteRowMatch() override;

    // Matches `rows` against the trimmed `query`; an earlier match, running or waiting,
    // is dropped.
    void request(CommandPaletteRowList rows, const QString& query);
    // Makes ahead what matching `rows` reads; an earlier match is dropped.
    void prepare(const CommandPaletteRowList& rows);
    // Drops the match that runs or waits.
    void cancel();
    // A match was asked for and has not answered.
    bool isRunning() const { return running_; }

signals:
    // The answer to the newest request.
    void matched(const QString& query, const CommandPaletteRowList& rows);

private:
    std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
    bool running_ = false;
};

} // namespace qm
