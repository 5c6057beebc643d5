#pragma once

#include <QWidget>

class QLabel;

namespace qm {

class LocalizationManager;

// One address or path of the workspace editor, with its remove button. Made once and shown
// again for another entry as the list scrolls; the button removes the entry the row shows
// when it is pressed.
class WorkspaceEditorTextRow final : public QWidget {
    Q_OBJECT
public:
    // Shortened where `elide` says when it does not fit.
    WorkspaceEditorTextRow(const LocalizationManager& texts, Qt::TextElideMode elide, int textWidth,
                           QWidget* parent = nullptr);

    void showText(const QString& text);
    const QString& text() const { return text_; }

signals:
    void removeRequested(const QString& text);

private:
    const LocalizationManager& texts_;
    Qt::TextElideMode elide_;
    int textWidth_;
    QString text_;
    QLabel* label_;
};

} // namespace qm
