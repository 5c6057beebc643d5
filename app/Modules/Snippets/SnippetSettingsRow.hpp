#pragma once

#include "app/UI/DesignSystem/FaintPlate.hpp"

#include <QUuid>

class QAbstractButton;

namespace qm {

class QuietLabel;
class QuietSwitch;
class TriggerKeyCap;
struct TextSnippet;

// One snippet's row on the settings page: its switch, title, trigger and a preview of what
// it expands to, then edit and delete. Made once and shown for one snippet after another as
// the page scrolls; everything it shows comes from the snippet it is bound to.
class SnippetSettingsRow final : public FaintPlate {
    Q_OBJECT
public:
    explicit SnippetSettingsRow(QWidget* parent);

    void bind(const TextSnippet& snippet, const QString& preview);
    // The snippet it shows: its buttons act on that one, wherever the list has it now.
    const QUuid& snippetID() const { return snippetID_; }

    QuietSwitch* toggle() const { return toggle_; }
    QAbstractButton* editButton() const { return edit_; }
    QAbstractButton* deleteButton() const { return remove_; }
    QString preview() const;

private:
    QuietSwitch* toggle_;
    QuietLabel* title_;
    TriggerKeyCap* trigger_;
    QuietLabel* preview_;
    QAbstractButton* edit_;
    QAbstractButton* remove_;
    QUuid snippetID_;
};

} // namespace qm
