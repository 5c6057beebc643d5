#pragma once

#include "app/App/HotkeyManager.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QWidget>
#include <optional>

namespace qm {

class HotkeyRecorderView;
class LocalizationManager;
class MiniGridGlyph;
class QuietButton;
class QuietLabel;

// One preset on the grid page: its picture, name and range, its shortcut's recorder, and
// buttons to snap the frontmost window to it or delete it. Made once and shown again for
// another preset as the page scrolls; what it does is told with the preset it shows at
// that moment.
class TesselPresetRow final : public QWidget {
    Q_OBJECT
public:
    // `texts` outlives the row.
    TesselPresetRow(const LocalizationManager& texts, HotkeyManager* hotkeyManager, QWidget* parent = nullptr);

    // Shows `preset`; `inactive`: its shortcut is stored but does nothing now.
    void showPreset(const TesselPreset& preset, bool inactive);
    const TesselPreset& preset() const { return preset_; }
    HotkeyRecorderView* recorder() const { return recorder_; }
    QuietButton* applyButton() const { return apply_; }
    QuietButton* deleteButton() const { return delete_; }
    QString subtitle() const;
    bool showsInactiveShortcut() const;

signals:
    // The preset's shortcut recorded, written or cleared (nullopt) in the recorder.
    void hotkeyChanged(const QUuid& preset, const std::optional<HotkeyDescriptor>& descriptor);
    void applyRequested(const TesselPreset& preset);
    void deleteRequested(const QUuid& preset);

private:
    TesselPreset preset_;
    MiniGridGlyph* glyph_;
    QuietLabel* name_;
    QuietLabel* subtitle_;
    QWidget* inactive_;
    HotkeyRecorderView* recorder_;
    QuietButton* apply_;
    QuietButton* delete_;
};

} // namespace qm
