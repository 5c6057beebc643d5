#pragma once

#include <QWidget>

namespace qm {

class ClipboardStore;
class LocalizationManager;

// Says, for as long as it holds, that pinned entries fill the history limit, so that new
// copies are pruned as soon as they are recorded; hidden otherwise.
class PinnedLimitNotice final : public QWidget {
    Q_OBJECT
public:
    // `store` outlives the notice.
    PinnedLimitNotice(ClipboardStore& store, const LocalizationManager& localization, double textSize,
                      QWidget* parent = nullptr);

private:
    void refresh();

    ClipboardStore& store_;
};

} // namespace qm
