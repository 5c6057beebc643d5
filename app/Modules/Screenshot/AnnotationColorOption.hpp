#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace qm {

// One colour of the editor's palette; names are not translated.
struct AnnotationColorOption {
    QString id;
    QString name;
    QColor color;

    bool operator==(const AnnotationColorOption&) const = default;

    // Crimson, Champagne, Slate Blue, Sage, Obsidian, Ivory, in that order.
    static const QList<AnnotationColorOption>& palette();
};

} // namespace qm
