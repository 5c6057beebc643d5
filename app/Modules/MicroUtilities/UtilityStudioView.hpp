#pragma once

#include "app/Modules/MicroUtilities/StudioActions.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"

#include <QWidget>
#include <array>

class QAbstractButton;
class QStackedWidget;

namespace qm {

class CalculatorTab;
class CurrencyTab;
class EyedropperTab;
class MicroUtilitiesStore;
class ModuleContext;
class StudioTabButton;
class WorldClockTab;

// The whole studio panel: the "Utility Studio" header with its close button, the row of
// four tab buttons and the body of the selected tab. Everything typed or chosen lives in
// the store, so tabs and reopening keep it. Escape closes the studio from any tab.
class UtilityStudioView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize fixedSize{460, 500};

    // The store and the context outlive the view.
    UtilityStudioView(MicroUtilitiesStore& store, ModuleContext& context, StudioActions actions,
                      QWidget* parent = nullptr);

    // --- parts, for tests
    StudioTabButton* tabButton(UtilityStudioTab tab) const;
    QAbstractButton* closeButton() const { return closeButton_; }
    QWidget* currentBody() const;
    CalculatorTab* calculatorTab() const { return calculator_; }
    CurrencyTab* currencyTab() const { return currency_; }
    WorldClockTab* worldClockTab() const { return worldClock_; }
    EyedropperTab* eyedropperTab() const { return eyedropper_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopBlock();
    void showSelectedTab(bool animated);
    void focusSelectedTab();

    MicroUtilitiesStore& store_;
    StudioActions actions_;
    QAbstractButton* closeButton_ = nullptr;
    std::array<StudioTabButton*, 4> tabButtons_{};
    QStackedWidget* bodies_ = nullptr;
    CalculatorTab* calculator_ = nullptr;
    CurrencyTab* currency_ = nullptr;
    WorldClockTab* worldClock_ = nullptr;
    EyedropperTab* eyedropper_ = nullptr;
};

} // namespace qm
