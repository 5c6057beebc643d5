/*
 * Shows one toast at a time by sizing a pill to its message, handing it to the panel controller
 * and starting a single-shot timer that takes it down. showMessage() is the one way in, also for
 * the clipboard text, and the timer and outside callers share dismiss(). The message, symbol and
 * warning flag are kept beside the panel, with change signals for observers; an empty message
 * means that no toast is up.
 */
#include "app/App/SoftWarningToastManager.hpp"

#include "app/App/SoftWarningToastPill.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {
constexpr double topGap = 22;
} // namespace

FloatingPanelConfiguration SoftWarningToastManager::configuration()
{
    return FloatingPanelConfiguration{GlassBackground::Material::hudWindow,
                                      GlassBackground::BlendingMode::behindWindow,
                                      20,
                                      /*dismissOnEscape*/ false,
                                      /*dismissOnOutsideClick*/ false,
                                      /*takesKeyboard*/ false,
                                      /*animatesScaleAndFade*/ true};
}

SoftWarningToastManager::SoftWarningToastManager(Screens& screens, PanelWindowing& windowing,
                                                 const LocalizationManager& texts, QObject* parent)
    : QObject(parent), screens_(screens), texts_(texts), panelController_(configuration(), screens, windowing)
{
    dismissTimer_.setSingleShot(true);
    dismissTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dismissTimer_, &QTimer::timeout, this, &SoftWarningToastManager::dismiss);
}

double SoftWarningToastManager::pillWidth(double measuredWidth)
{
    // The 68 is added for what surrounds the text, then the sum is held between 200 and 520: a
    // text 140.2 wide gives 141 + 68 = 209, one of 100 gives 200 and one of 600 gives 520.
    return std::min(std::max(std::ceil(measuredWidth) + 68, 200.0), 520.0);
}

double SoftWarningToastManager::measuredWidth(const QString& message)
{
    return QFontMetricsF(SoftWarningToastPill::textFont()).horizontalAdvance(message);
}

bool SoftWarningToastManager::fitsWhole(const QString& message)
{
    return SoftWarningToastPill::fitsWhole(message, static_cast<int>(pillWidth(measuredWidth(message))));
}

void SoftWarningToastManager::setCurrentMessage(std::optional<QString> message)
{
    // Showing the same message again emits nothing, though showMessage() still rebuilds the pill
    // and restarts the time.
    if (message != currentMessage_) {
        currentMessage_ = std::move(message);
        emit currentMessageChanged();
    }
}

void SoftWarningToastManager::showMessage(const QString& message, const QString& sfSymbol, bool isWarning,
                                          double durationSeconds)
{
    // Only the newest message's timer may hide the toast.
    dismissTimer_.stop();
    // This signal goes out before the symbol and the warning flag below are updated, so a directly
    // connected slot still reads the old ones.
    setCurrentMessage(message);
    if (sfSymbol != currentSymbol_) {
        currentSymbol_ = sfSymbol;
        emit currentSymbolChanged();
    }
    if (isWarning != isWarning_) {
        isWarning_ = isWarning;
        emit isWarningChanged();
    }
    auto pill = std::make_unique<SoftWarningToastPill>(message, sfSymbol, isWarning);
    // Set from the UI language, as the pill takes its text direction and the symbol's side from
    // its layout direction.
    pill->setLayoutDirection(texts_.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    panelController_.setContent(std::move(pill));

    const double width = pillWidth(measuredWidth(message));
    // Counted by the same wrapping and the same room the pill draws with, so the height fits the
    // lines. The width is whole already (rounded up, whole limits), so the cast loses nothing.
    const auto lines = SoftWarningToastPill::linesFor(message, static_cast<int>(width)).size();
    const QSizeF size(width, SoftWarningToastPill::heightFor(static_cast<int>(lines)));
    const auto screen = screens_.activeScreen();
    if (!screen) {
        // No screen means no visible frame to measure from, so the controller centres the toast
        // itself.
        panelController_.showCentered(size, 0.9);
    } else {
        const QRectF& v = screen->visibleFrame;
        // Centred across the visible frame: on one that starts at 0 and is 1920 wide, a pill of
        // 300 starts at 960 - 150 = 810.
        const QPointF origin(v.x() + v.width() * 0.5 - width * 0.5, v.y() + topGap);
        panelController_.show(size, origin, screen, /*withKeyboard*/ false);
    }
    const double ms = std::max(0.0, durationSeconds * 1000.0);
    // Seconds become whole milliseconds within the range of int: 1.8 gives 1800, a negative time
    // gives 0 and hides the toast as soon as the event loop runs the timer.
    dismissTimer_.start(static_cast<int>(std::lround(std::min(ms, double(std::numeric_limits<int>::max())))));
}

void SoftWarningToastManager::showCopiedToClipboard(const LocalizationManager& localization)
{
    showMessage(localization.string(QStringLiteral("ui.hud.copied_to_clipboard")), QStringLiteral("checkmark.circle"),
                false, 1.8);
}

void SoftWarningToastManager::dismiss()
{
    // Needed when a caller dismisses early; the symbol and the warning flag keep their last
    // values.
    dismissTimer_.stop();
    panelController_.dismiss();
    setCurrentMessage(std::nullopt);
}

} // namespace qm
