#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

namespace qm {

// A slim scroll bar without arrows: a rounded thumb on a clear track, tinted from the
// window's palette so it follows light and dark.
class QuietScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives a scroll area quiet bars in both directions.
    static void install(QAbstractScrollArea* area);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    bool restyling_ = false;
};

} // namespace qm
