#pragma once

#include "app/UI/DesignSystem/QuietButton.hpp"

#include <QPointer>
#include <QStringList>

namespace qm {

class CurrencyMenu;

// The pop-up button of a currency code: a secondary button showing the code with a
// chevron, whose list opens inside the same window. The studio panel holds the keyboard
// without being the active window, so a menu of its own (a separate pop-up window with
// its own grabs) would take the keyboard away from it for good.
class CurrencyPicker final : public QuietButton {
    Q_OBJECT
public:
    explicit CurrencyPicker(QWidget* parent = nullptr);
    ~CurrencyPicker() override;

    void setCodes(const QStringList& codes);
    const QStringList& codes() const { return codes_; }
    void setCurrentCode(const QString& code);
    const QString& currentCode() const { return current_; }

    void openMenu();
    void closeMenu();
    // The open list, or null.
    CurrencyMenu* menu() const;

signals:
    void codeChosen(const QString& code);

private:
    QStringList codes_;
    QString current_;
    QPointer<CurrencyMenu> menu_;
};

} // namespace qm
