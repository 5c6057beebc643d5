#pragma once

#include "app/App/FloatingPanelController.hpp"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace qm {

class LocalizationManager;

// The app-wide toast: one short message with a symbol in a pill near the top of the
// screen under the mouse, gone after the caller's time. Never takes the keyboard;
// a newer message replaces the one on screen. Main thread only.
class SoftWarningToastManager final : public QObject {
    Q_OBJECT
public:
    // `texts` (the UI language of the toast's own texts) outlives the manager.
    SoftWarningToastManager(Screens& screens, PanelWindowing& windowing, const LocalizationManager& texts,
                            QObject* parent = nullptr);

    void showMessage(const QString& message, const QString& sfSymbol, bool isWarning, double durationSeconds);
    // "Copied to Clipboard" with a check mark, for 1.8 seconds.
    void showCopiedToClipboard(const LocalizationManager& localization);
    // Hides the toast at once (with the fade-out) and cancels the pending auto-dismiss.
    void dismiss();

    const std::optional<QString>& currentMessage() const { return currentMessage_; }
    const QString& currentSymbol() const { return currentSymbol_; }
    bool isWarning() const { return isWarning_; }
    FloatingPanelController& panelController() { return panelController_; }
    const LocalizationManager& texts() const { return texts_; }
    bool hasPendingDismiss() const { return dismissTimer_.isActive(); }

    // The pill's width for a message whose text measures `measuredWidth` points; a
    // message wider than the widest pill wraps, and the pill grows a line higher each time.
    static double pillWidth(double measuredWidth);
    // The message shows whole in the pill it gets: no line of it is cut.
    static bool fitsWhole(const QString& message);
    static FloatingPanelConfiguration configuration();

signals:
    void currentMessageChanged();
    void currentSymbolChanged();
    void isWarningChanged();

private:
    static double measuredWidth(const QString& message);
    void setCurrentMessage(std::optional<QString> message);

    std::optional<QString> currentMessage_;
    QString currentSymbol_ = QStringLiteral("info.circle");
    bool isWarning_ = false;
    Screens& screens_;
    const LocalizationManager& texts_;
    FloatingPanelController panelController_;
    QTimer dismissTimer_;
};

} // namespace qm
