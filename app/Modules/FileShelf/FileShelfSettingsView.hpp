#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace qm {

class FileShelfModuleRuntime;
class QuietLabel;
class QuietToggleRow;

// The file shelf's settings page: how to open the shelf with an "Open Shelf" button, the
// shake-to-open switch, and the number of staged items with "Clear All". It keeps no
// state of its own and follows the runtime and its store live.
class FileShelfSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit FileShelfSettingsView(FileShelfModuleRuntime& runtime, QWidget* parent = nullptr);

    // --- parts, for tests
    QString description() const;
    QAbstractButton* openShelfButton() const { return openShelf_; }
    QuietToggleRow* shakeRow() const { return shakeRow_; }
    QString stagedCount() const;
    QAbstractButton* clearAllButton() const { return clearAll_; }
    bool showsClearAll() const;

private:
    QWidget* buildOpenCard();
    QWidget* buildStagedCard();
    void refreshDescription();
    void refreshStaged();

    QPointer<FileShelfModuleRuntime> runtime_;
    QuietLabel* description_ = nullptr;
    QAbstractButton* openShelf_ = nullptr;
    QuietToggleRow* shakeRow_ = nullptr;
    QuietLabel* count_ = nullptr;
    QAbstractButton* clearAll_ = nullptr;
};

} // namespace qm
