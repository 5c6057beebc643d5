#pragma once

#include "app/App/ApplicationEventFilter.hpp"

class QWidget;

namespace qm {

// Every text field of the program (a line field, an editable multi-line one) starts what
// is typed into it at its window's reading edge, whatever the script: left to right at
// the left, right to left at the right. Qt places a line field's text by the text's own
// direction (Latin letters typed into a field of an Arabic window start at the left) and a
// multi-line field's paragraphs at the left. Each text keeps its own direction within its
// line. Watches the application's widgets as they are polished and as their direction
// changes; a field centred on purpose keeps its centre.
class TextFieldReadingEdge final : public ApplicationEventFilter {
    Q_OBJECT
public:
    using ApplicationEventFilter::ApplicationEventFilter;

    // Aligns the field at its reading edge now, if it is a text field.
    static void align(QWidget& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qm
