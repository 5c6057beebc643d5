/*
 * Opens and closes the code list from one button. A choice made in the list updates the button's
 * text first and is then announced through codeChosen.
 */
#include "app/Modules/MicroUtilities/CurrencyPicker.hpp"

#include "app/Modules/MicroUtilities/CurrencyMenu.hpp"

namespace qm {

CurrencyPicker::CurrencyPicker(QWidget* parent) : QuietButton(QuietButtonStyle::Variant::secondary, QString(), parent)
{
    setSymbol(QStringLiteral("chevron.down"), 9);
    setSymbolTrailing(true);
    setSpreadsContent(true);
    setMinimumWidth(78);
    connect(this, &QAbstractButton::clicked, this, [this] { menu_ ? closeMenu() : openMenu(); });
}

// The list belongs to the window, not to this button, and its callback captures this button, so it
// must be closed here.
CurrencyPicker::~CurrencyPicker() { closeMenu(); }

void CurrencyPicker::setCodes(const QStringList& codes) { codes_ = codes; }

void CurrencyPicker::setCurrentCode(const QString& code)
{
    current_ = code;
    setText(code);
}

void CurrencyPicker::openMenu()
{
    closeMenu();
    menu_ = new CurrencyMenu(codes_, current_, this, [this](const QString& code) {
        setCurrentCode(code);
        emit codeChosen(code);
    });
}

CurrencyMenu* CurrencyPicker::menu() const { return menu_; }

void CurrencyPicker::closeMenu()
{
    // The QPointer turns null once the list has deleted itself.
    if (menu_) {
        menu_->close();
    }
}

} // namespace qm
