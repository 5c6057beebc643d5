#pragma once

#include <QWidget>

class QAbstractButton;

namespace qm {

class QuietLabel;
class ScreenshotModuleRuntime;
class SymbolView;

// The module's settings page: the three capture flows, the languages text recognition
// reads, the open pins with Close All, and whether the screen may be read.
class ScreenshotSettingsView final : public QWidget {
    Q_OBJECT
public:
    // The runtime outlives the page.
    explicit ScreenshotSettingsView(ScreenshotModuleRuntime& runtime, QWidget* parent = nullptr);

    // "Capture & Annotate", "Capture & OCR", "Capture & Pin", "Close All", or the
    // permission's button.
    QAbstractButton* button(const QString& title) const;
    QString pinCountText() const;
    bool showsCloseAll() const;
    bool showsPermissionGranted() const;

private:
    QWidget* buildCaptureCard();
    QWidget* buildStatusCard();
    void refreshPins();
    void refreshPermission();

    ScreenshotModuleRuntime& runtime_;
    QList<QAbstractButton*> buttons_;
    QuietLabel* pinCount_ = nullptr;
    QAbstractButton* closeAll_ = nullptr;
    SymbolView* permissionSymbol_ = nullptr;
    QWidget* grantedLabel_ = nullptr;
    QAbstractButton* grant_ = nullptr;
};

} // namespace qm
