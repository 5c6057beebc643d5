#pragma once

#include "core/Storage/WorldClockZone.hpp"

#include <QWidget>

class QAbstractButton;

namespace qm {

class QuietLabel;

// A pinned city on the studio's settings page: its name, its zone identifier and a delete
// button. The page makes rows for the cities in view only and shows city after city in a
// row as it scrolls.
class ZoneSettingsRow final : public QWidget {
    Q_OBJECT
public:
    // `removeTip` is the delete button's tooltip.
    ZoneSettingsRow(const QString& removeTip, QWidget* parent = nullptr);

    void showZone(const WorldClockZone& zone);

    QAbstractButton* removeButton() const { return remove_; }

private:
    QuietLabel* city_;
    QuietLabel* identifier_;
    QAbstractButton* remove_;
};

} // namespace qm
