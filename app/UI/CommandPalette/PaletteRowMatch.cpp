#include "app/UI/CommandPalette/PaletteRowMatch.hpp"

#include "app/App/PaletteMatcher.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <optional>

namespace qm {

namespace {

// Runs `then` on the UI thread, with what `held` holds let go there: palette rows hold a
// module's objects, which must not end on a worker. Qt's pool is waited for before the
// application goes, so the application is there to run it.
template <typename Held, typename Then>
void backOnTheUiThread(Held held, Then then)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held = std::move(held), then = std::move(then)] { then(held); },
        Qt::QueuedConnection);
}

} // namespace

PaletteRowMatch::PaletteRowMatch(QObject* parent) : QObject(parent) { }

PaletteRowMatch::~PaletteRowMatch() { cancel(); }

void PaletteRowMatch::request(CommandPaletteRowList rows, const QString& query)
{
    const quint64 mine = ++*generation_;
    running_ = true;
    QThreadPool::globalInstance()->start(
        [self = QPointer<PaletteRowMatch>(this), generation = generation_, mine, rows = std::move(rows), query]() mutable {
            const auto stopped = [&generation, mine] { return generation->load() != mine; };
            std::optional<CommandPaletteRowList> kept = rows.matching(PaletteMatcher(query), stopped);
            backOnTheUiThread(std::make_pair(std::move(rows), std::move(kept)),
                              [self, generation, mine, query](const auto& held) {
                                  if (!self || !held.second || generation->load() != mine)
                                      return;
                                  self->running_ = false;
                                  emit self->matched(query, *held.second);
                              });
        });
}

void PaletteRowMatch::prepare(const CommandPaletteRowList& rows)
{
    cancel();
    for (std::function<void()> make : rows.preparations()) {
        QThreadPool::globalInstance()->start([make = std::move(make)]() mutable {
            make();
            backOnTheUiThread(std::move(make), [](const auto&) { });
        });
    }
}

void PaletteRowMatch::cancel()
{
    ++*generation_;
    running_ = false;
}

} // namespace qm
