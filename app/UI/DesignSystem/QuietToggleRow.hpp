#pragma once

#include <QWidget>
#include <optional>

namespace qm {

class QuietLabel;
class QuietSwitch;
class SymbolView;

// A settings row: symbol, title with an optional subtitle, and a switch at the trailing
// edge. Title and subtitle arrive already localised. The row adds no logic: connect
// toggled() to the model and call setOn() when the model changes.
class QuietToggleRow : public QWidget {
    Q_OBJECT

public:
    QuietToggleRow(const QString& sfSymbol, const QString& title, const std::optional<QString>& subtitle,
                   bool isOn = false, QWidget* parent = nullptr);

    bool isOn() const;
    // Moves the switch without emitting toggled().
    void setOn(bool on);
    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);

    QuietSwitch* toggle() const { return switch_; }
    bool showsSubtitle() const;

signals:
    void toggled(bool on);

private:
    SymbolView* symbol_;
    QuietLabel* title_;
    QuietLabel* subtitle_;
    QuietSwitch* switch_;
};

} // namespace qm
