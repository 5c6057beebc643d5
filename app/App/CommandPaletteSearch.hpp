#pragma once

#include "app/App/CommandPaletteItem.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace qm {

// A module's palette rows that take too long to find while the user types (a history
// search): asked for beside the UI thread, listed after every module's own rows once they
// are in. Main thread only.
class CommandPaletteSearch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CommandPaletteSearch() override = default;

    // Whether a trimmed query lists rows of this search at all.
    virtual bool searches(const QString& trimmedQuery) const = 0;
    // Starts (or queues) the search; a newer request replaces a waiting one.
    virtual void request(const QString& trimmedQuery) = 0;
    // The rows once the search of `trimmedQuery` is done; none while it runs.
    virtual std::optional<QList<CommandPaletteItem>> results(const QString& trimmedQuery) const = 0;
    // Listed while the search of `trimmedQuery` runs: rows of an earlier answer that this
    // query finds too, so that rows on screen stay put while the user types.
    virtual QList<CommandPaletteItem> interimResults(const QString& trimmedQuery) const
    {
        (void)trimmedQuery;
        return {};
    }
    // The palette closed: the last answer, whose entries may be large, is let go, and one
    // still running is dropped when it comes.
    virtual void release() { }

signals:
    void resultsReady();
};

} // namespace qm
