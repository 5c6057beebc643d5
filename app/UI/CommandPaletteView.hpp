#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;

namespace qm {

class AppCoordinator;

// The command palette's content, built anew at each opening: a query field and the rows
// of the quick links, the enabled modules and the settings, filtered as the user types.
class CommandPaletteView final : public QWidget {
    Q_OBJECT

public:
    CommandPaletteView(AppCoordinator& coordinator, std::function<void()> onDismiss, QWidget* parent = nullptr);

    QLineEdit* queryField() const { return query_; }
    QListWidget* rows() const { return list_; }

    // The query is contained in, or an in-order subsequence of, the text (any case).
    static bool fuzzyMatches(const QString& query, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QString title;
        QString subtitle;
        QString symbol;
        std::function<void()> action;
    };

    void reload();
    void runSelected();

    AppCoordinator& coordinator_;
    std::function<void()> onDismiss_;
    QLineEdit* query_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<Row> rows_;
};

} // namespace qm
