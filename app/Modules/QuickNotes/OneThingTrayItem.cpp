/*
 * Gives the One Thing a tray icon of its own with a menu. The constructor builds the menu, wires
 * the caller's three actions and shows the icon; later changes come in through update(), which
 * redraws symbol, tooltip and first row from the state passed in. The item keeps no copy of that
 * state and changes nothing itself: choosing a row just calls the matching action.
 */
#include "app/Modules/QuickNotes/OneThingTrayItem.hpp"

#include "app/Modules/QuickNotes/OneThingCompletion.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "app/UI/DesignSystem/TrayIconArt.hpp"
#include "core/Engines/UnicodeText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace qm {

OneThingTrayItem::OneThingTrayItem(const OneThingState& state, Actions actions, const LocalizationManager& texts,
                                   QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>())
{
    // The first row only displays the text, so it is disabled; update() fills it in.
    textRow_ = menu_->addAction(QString());
    textRow_->setEnabled(false);
    menu_->addSeparator();
    QAction* toggle = menu_->addAction(QString());
    QAction* open = menu_->addAction(QString());
    menu_->addSeparator();
    QAction* clear = menu_->addAction(QString());
    connect(toggle, &QAction::triggered, this, actions.toggle);
    connect(open, &QAction::triggered, this, actions.open);
    connect(clear, &QAction::triggered, this, actions.clear);
    // Run once now and again at each language change. The text row is not among these, as it holds
    // the user's words.
    const auto applyTexts = [this, &texts, toggle, open, clear] {
        menu_->setLayoutDirection(texts.layoutDirection());
        toggle->setText(texts.string(QStringLiteral("module.quicknotes.tray.toggle")));
        open->setText(texts.string(QStringLiteral("module.quicknotes.tray.open")));
        clear->setText(texts.string(QStringLiteral("module.quicknotes.tray.clear")));
    };
    applyTexts();
    connect(&texts, &LocalizationManager::resolvedLanguageChanged, this, applyTexts);

    icon_->setContextMenu(menu_.get());
    // A click on a tray item with a menu opens the menu, whichever button.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
    update(state);
    icon_->show();
}

OneThingTrayItem::~OneThingTrayItem()
{
    // QSystemTrayIcon does not own its context menu, so the icon is hidden and let go of the menu
    // before both are destroyed.
    icon_->hide();
    icon_->setContextMenu(nullptr);
}

void OneThingTrayItem::update(const OneThingState& state)
{
    const QString text = displayText(state.text);
    const QString symbol = OneThingCompletion::symbolName(state.isCompleted);
    // symbolName_ starts out empty, so the first update sets an icon; after that the art is made
    // anew only when completion flips.
    if (symbol != symbolName_) {
        symbolName_ = symbol;
        icon_->setIcon(TrayIconArt::outlined(symbolIcon(symbol)));
    }
    // Plain text both: an "&" is no mnemonic and "<b>" no markup.
    icon_->setToolTip(Qt::mightBeRichText(text)
                          ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped())
                          : text);
    // A doubled "&" shows as one in a menu: "Q&A" is set as "Q&&A".
    textRow_->setText(QString(text).replace(u'&', QStringLiteral("&&")));
    QFont font = textRow_->font();
    font.setStrikeOut(state.isCompleted);
    textRow_->setFont(font);
}

QString OneThingTrayItem::displayText(const QString& text)
{
    const QStringView trimmed = UnicodeText::trimmed(text);
    if (!UnicodeText::exceedsGraphemes(trimmed, textLimit))
        return trimmed.toString();
    UnicodeText::Boundaries bounds;
    UnicodeText::graphemeBoundaries(trimmed, bounds);
    // With 29 characters, bounds[27] ends the 27th, and "…" brings the result to the limit of 28.
    return trimmed.first(bounds[textLimit - 1]).toString() + u'…';
}

} // namespace qm
