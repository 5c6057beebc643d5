#pragma once

#include "core/Storage/TextSnippet.hpp"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace qm {

class LocalizationManager;

class InlineCodeLabel;
class QuietButton;
class QuietEmptyState;
class QuietSwitch;
class SnippetEditorSheet;
class SnippetsModuleRuntime;

// The snippet module's settings page: a banner while the listener cannot run, and the
// list of snippets with a switch, a preview, edit and delete for each, "Add Snippet" and
// "Restore Defaults". Every change goes to the store at once, without confirmation.
class SnippetsSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SnippetsSettingsView(SnippetsModuleRuntime& runtime, QWidget* parent = nullptr);
    ~SnippetsSettingsView() override;

    // A snippet "Add Snippet" starts from: no title, the trigger ";", enabled.
    static TextSnippet newSnippet();

    // --- parts, for tests
    bool showsBanner() const;
    QString bannerDescription() const;
    QAbstractButton* bannerButton() const;
    QAbstractButton* addButton() const;
    bool showsEmptyState() const;
    QAbstractButton* restoreDefaultsButton() const; // the footer's, or the empty state's
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString rowTitle(int row) const;
    QString rowPreview(int row) const;
    QuietSwitch* rowSwitch(int row) const;
    QAbstractButton* rowEditButton(int row) const;
    QAbstractButton* rowDeleteButton(int row) const;
    SnippetEditorSheet* editor() const { return editor_; }

    void openEditor(const TextSnippet& snippet, bool isNew);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        TextSnippet snippet;
        QString preview;
        QuietSwitch* toggle = nullptr;
        QAbstractButton* edit = nullptr;
        QAbstractButton* remove = nullptr;
    };

    QWidget* buildBanner();
    QWidget* buildSnippetCard();
    QWidget* buildRow(const TextSnippet& snippet, Row& row);
    void rebuildRows();
    void scheduleRebuild();
    void refreshBanner();
    void closeEditor();

    QPointer<SnippetsModuleRuntime> runtime_;
    const LocalizationManager& texts_; // outlives the runtime
    QWidget* banner_ = nullptr;
    InlineCodeLabel* bannerDescription_ = nullptr;
    QuietButton* bannerButton_ = nullptr;
    QuietButton* addButton_ = nullptr;
    QuietEmptyState* empty_ = nullptr;
    QWidget* listBox_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QuietButton* restoreDefaults_ = nullptr;
    QList<Row> rows_;
    QPointer<SnippetEditorSheet> editor_;
    bool editorIsNew_ = false;
    bool rebuildPending_ = false;
};

} // namespace qm
