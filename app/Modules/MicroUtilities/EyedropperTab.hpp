#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QHBoxLayout;

namespace qm {

class ColorSwatch;
class MicroUtilitiesStore;
class QuietLabel;

// The colour sampler: the last sample as a swatch with its hex and RGB texts and the
// "Pick Color" button; the sample in four copyable forms; the recent samples as small
// swatches that bring one back (without copying or reordering anything).
class EyedropperTab final : public QWidget {
    Q_OBJECT
public:
    EyedropperTab(MicroUtilitiesStore& store, std::function<void(const QString&)> copyOutput,
                  std::function<void()> pickColor, QWidget* parent = nullptr);

    // --- parts, for tests
    ColorSwatch* swatch() const { return swatch_; }
    QString shownTitle() const;
    QString shownSubtitle() const;
    QAbstractButton* pickButton() const { return pick_; }
    // "HEX", "RGB", "HSL", "SwiftUI" with their values, while there is a sample.
    bool showsFormats() const;
    QString formatValue(int row) const;
    QAbstractButton* formatCopyButton(int row) const;
    bool showsRecent() const;
    QList<ColorSwatch*> recentSwatches() const { return recent_; }

private:
    QString text(const char* key) const;
    QWidget* buildSampleCard(std::function<void()> pickColor);
    QWidget* buildFormats();
    void refreshSample();
    void rebuildRecent();

    MicroUtilitiesStore& store_;
    std::function<void(const QString&)> copyOutput_;
    ColorSwatch* swatch_ = nullptr;
    QuietLabel* title_ = nullptr;
    QuietLabel* subtitle_ = nullptr;
    QAbstractButton* pick_ = nullptr;
    QWidget* formats_ = nullptr;
    QList<QuietLabel*> formatValues_;
    QList<QAbstractButton*> formatCopies_;
    QWidget* recentBox_ = nullptr;
    QHBoxLayout* recentRow_ = nullptr;
    QList<ColorSwatch*> recent_;
};

} // namespace qm
