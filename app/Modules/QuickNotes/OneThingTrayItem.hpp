#pragma once

#include "core/Storage/OneThingState.hpp"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace qm {

class LocalizationManager;

// The One Thing's own tray icon: a circle, or a check once completed (outlined, to read on
// any panel); the text as its tooltip (cut to 28 characters); a menu that starts with the
// text and offers "Toggle Complete", "Open Quick Notes…" and "Clear One Thing". Either
// button opens the menu.
class OneThingTrayItem final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype textLimit = 28;

    struct Actions {
        std::function<void()> toggle;
        std::function<void()> open;
        std::function<void()> clear;
    };

    // Shown at once with `state`.
    // `texts` outlives the item.
    OneThingTrayItem(const OneThingState& state, Actions actions, const LocalizationManager& texts,
                     QObject* parent = nullptr);
    ~OneThingTrayItem() override;

    void update(const OneThingState& state);

    QSystemTrayIcon* icon() const { return icon_.get(); }
    QMenu* menu() const { return menu_.get(); }
    QAction* textRow() const { return textRow_; }
    QString symbolName() const { return symbolName_; }

    // The text trimmed; beyond 28 user-perceived characters its first 27 and "…".
    static QString displayText(const QString& text);

private:
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QAction* textRow_ = nullptr;
    QString symbolName_;
};

} // namespace qm
