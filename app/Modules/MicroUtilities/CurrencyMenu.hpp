#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QScrollArea;

namespace qm {

// The list of a CurrencyPicker, laid over its window below the button: a click or
// Return chooses, the arrow keys move, Escape or a press elsewhere closes it. It deletes
// itself when it closes.
class CurrencyMenu final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 24;
    static constexpr int maxHeight = 220;

    CurrencyMenu(const QStringList& codes, const QString& current, QWidget* anchor,
                 std::function<void(const QString&)> onChoose);
    ~CurrencyMenu() override;

    int highlightedRow() const { return highlighted_; }
    QAbstractButton* row(int index) const;
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place(QWidget* anchor);
    void highlight(int row);
    void choose(int row);

    QStringList codes_;
    std::function<void(const QString&)> choose_;
    QScrollArea* scroll_ = nullptr;
    QList<QAbstractButton*> rows_;
    int highlighted_ = -1;
    bool closing_ = false;
};

} // namespace qm
