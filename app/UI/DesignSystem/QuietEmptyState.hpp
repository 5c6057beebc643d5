#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

class QuietButton;
class QuietLabel;
class SymbolView;

// The block shown where a list has nothing: a large faint symbol, a title, a centred
// subtitle (none when empty) and, only when both a title and an action are given, a secondary button.
class QuietEmptyState : public QWidget {
    Q_OBJECT

public:
    QuietEmptyState(const QString& sfSymbol, const QString& title, const QString& subtitle,
                    const std::optional<QString>& actionTitle = std::nullopt, std::function<void()> action = {},
                    QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle, const std::optional<QString>& actionTitle);
    // Null when there is no button.
    QuietButton* actionButton() const { return button_; }

private:
    SymbolView* symbol_;
    QuietLabel* title_;
    QuietLabel* subtitle_;
    QuietButton* button_ = nullptr;
    std::function<void()> action_;
};

} // namespace qm
