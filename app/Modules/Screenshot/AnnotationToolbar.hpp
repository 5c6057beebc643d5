#pragma once

#include "app/Modules/Screenshot/AnnotationTool.hpp"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qm {

class AnnotationSessionModel;
class LocalizationManager;
class QuietButton;

// The editor's top bar: the seven tools, the six colours, the three widths, then undo
// and redo. Reads and writes the model; a tool change first commits a text being typed.
class AnnotationToolbar final : public QWidget {
    Q_OBJECT
public:
    static constexpr double widths[] = {2, 4, 7};

    AnnotationToolbar(AnnotationSessionModel& model, const LocalizationManager& texts, QWidget* parent = nullptr);

    QAbstractButton* toolButton(AnnotationTool tool) const;
    const QList<QAbstractButton*>& colorButtons() const { return colorButtons_; }
    const QList<QAbstractButton*>& widthButtons() const { return widthButtons_; }
    QAbstractButton* undoButton() const;
    QAbstractButton* redoButton() const;

private:
    void refreshHistory();

    AnnotationSessionModel& model_;
    QList<QAbstractButton*> toolButtons_;
    QList<QAbstractButton*> colorButtons_;
    QList<QAbstractButton*> widthButtons_;
    QuietButton* undo_;
    QuietButton* redo_;
};

} // namespace qm
