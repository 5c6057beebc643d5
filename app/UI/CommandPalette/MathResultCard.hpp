#pragma once

#include "app/UI/CommandPalette/MathResultDescription.hpp"

#include <QAbstractButton>

namespace qm {

// The answer to a calculation, a conversion or a time question, shown above the rows: a
// tinted symbol tile, the big value over its small explanation, and a "Run" pill. A click
// copies the value.
class MathResultCard final : public QAbstractButton {
    Q_OBJECT

public:
    explicit MathResultCard(QWidget* parent = nullptr);

    void setDescription(const MathResultDescription& description, const QString& runHint);
    const MathResultDescription& description() const { return description_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MathResultDescription description_;
    QString runHint_;
};

} // namespace qm
