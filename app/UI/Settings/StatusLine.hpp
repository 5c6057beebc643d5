#pragma once

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QWidget>

namespace qm {

class QuietLabel;
class SymbolView;

// A symbol and a short message in one colour: the outcome of a backup, a shortcut that
// could not be registered, a login item the desktop refused.
class StatusLine final : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(double fontSize = 12, QWidget* parent = nullptr);

    void show(const QString& sfSymbol, const QString& message, QuietAppearance::ColorFunction color);
    QString message() const;
    QString symbolName() const;
    QColor currentColor() const;

private:
    SymbolView* symbol_;
    QuietLabel* text_;
};

} // namespace qm
