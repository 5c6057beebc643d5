#pragma once

#include "app/UI/DesignSystem/QuietButton.hpp"

#include <QList>
#include <cstdint>

class QMenu;

namespace qm {

class LocalizationManager;

// The pop-up of history limits ("1000 items"); a value that is none of the choices shows
// as it is, with no choice ticked in the menu.
class HistoryLimitPicker final : public QuietButton {
    Q_OBJECT
public:
    static constexpr int pickerWidth = 130;

    // `texts` outlives the picker.
    HistoryLimitPicker(QList<std::int64_t> choices, const LocalizationManager& texts, QWidget* parent = nullptr);

    void setValue(std::int64_t value);
    // The choice ticked, if the value is one.
    std::optional<std::int64_t> shownChoice() const { return shown_; }
    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override;

signals:
    void chosen(std::int64_t value);

private:
    void openMenu();
    QString choiceText(std::int64_t value) const;

    QList<std::int64_t> choices_;
    const LocalizationManager& texts_;
    std::optional<std::int64_t> shown_;
    QMenu* menu_;
};

} // namespace qm
