#pragma once

#include "app/UI/DesignSystem/FaintPlate.hpp"

class QAbstractButton;

namespace qm {

class LocalizationManager;
class QuietLabel;

// One application whose copies are never recorded, on the clipboard's settings page: its
// id on a faint plate, with a button that removes it. The page makes rows for the
// applications in view only and shows one application after another in a row as it
// scrolls.
class ExcludedAppRow final : public FaintPlate {
    Q_OBJECT
public:
    // `texts` outlives the row.
    explicit ExcludedAppRow(const LocalizationManager& texts, QWidget* parent = nullptr);

    void showApp(const QString& app);

    QString shownApp() const;
    QAbstractButton* removeButton() const { return remove_; }

private:
    const LocalizationManager& texts_;
    QuietLabel* name_;
    QAbstractButton* remove_;
};

} // namespace qm
