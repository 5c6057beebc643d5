#pragma once

#include "core/Storage/TextSnippet.hpp"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;

namespace qm {

class LocalizationManager;

class InlineCodeLabel;
class QuietButton;
class QuietEmptyState;
class QuietSwitch;
class RecycledRowColumn;
class SnippetEditorSheet;
class SnippetSettingsRow;
class SnippetsModuleRuntime;

// The snippet module's settings page: a banner while the listener cannot run, and the
// list of snippets with a switch, a preview, edit and delete for each, "Add Snippet" and
// "Restore Defaults". Every change goes to the store at once, without confirmation. Only
// the rows of the snippets in view are made, however many there are.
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
    int rowCount() const;
    QString rowTitle(int row) const;
    // What the row of snippet `row` shows, the page scrolled to it.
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
    QWidget* buildBanner();
    QWidget* buildSnippetCard();
    SnippetSettingsRow* makeRow(QWidget* parent);
    void bindRow(SnippetSettingsRow& row, int item) const;
    // The snippet a row shows now; null once it shows none.
    // The store's list, read where it stands: a copy kept here would make every edit of the
    // store copy the whole list.
    const QList<TextSnippet>& snippets() const;
    const TextSnippet* snippetOf(const SnippetSettingsRow* row) const;
    SnippetSettingsRow* revealRow(int item) const;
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
    RecycledRowColumn* rows_ = nullptr;
    QuietButton* restoreDefaults_ = nullptr;
    QPointer<SnippetEditorSheet> editor_;
    bool editorIsNew_ = false;
    bool rebuildPending_ = false;
};

} // namespace qm
