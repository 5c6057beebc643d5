#pragma once

#include <QListView>
#include <QMargins>

namespace qm {

// A list of painted rows on a panel's glass: no frame and no background, no selection or
// focus of its own (its owner draws the chosen row and keeps the keys), the pointer
// tracked for hover looks, pixel scrolling without bars, and a margin around the rows
// that does not scroll.
class QuietListView : public QListView {
    Q_OBJECT
public:
    explicit QuietListView(QWidget* parent = nullptr);

    void setRowMargins(const QMargins& margins) { setViewportMargins(margins); }
};

} // namespace qm
