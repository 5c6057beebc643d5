#pragma once

#include "core/Storage/QuickLinkItem.hpp"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QUuid>

namespace qm {

class QuickLinkResolver;

// How one quick link is presented in the module's lists.
struct QuickLinkVisualMetadata {
    QIcon fileIcon; // an existing file, folder or application; null otherwise
    QString sfSymbol;
    bool isBroken = false;
    bool isParameterized = false;
    QString subtitle;
};

// The one rule of every QuickLink path: the flag, or "{query}" in the target.
bool isSearchTemplate(const QuickLinkItem& item);

// Resolves the target as a launch would (a search template with the query "query") and
// picks icon, symbol, marks and subtitle. Tests local files for existence.
QuickLinkVisualMetadata inspectQuickLink(const QuickLinkItem& item, const QuickLinkResolver& resolver);

// Inspects each link once, then answers from memory until cleared (the launcher clears
// it each time it opens), so a keystroke costs no file look-up per row.
class QuickLinkInspector {
public:
    explicit QuickLinkInspector(const QuickLinkResolver& resolver) : resolver_(resolver) { }

    const QuickLinkVisualMetadata& metadata(const QuickLinkItem& item);
    void clear() { cache_.clear(); }
    qsizetype cachedCount() const { return cache_.size(); }

private:
    struct Entry {
        QString target;
        QString iconName;
        bool isSearchTemplate = false;
        QuickLinkVisualMetadata metadata;
    };

    const QuickLinkResolver& resolver_;
    QHash<QUuid, Entry> cache_;
};

} // namespace qm
