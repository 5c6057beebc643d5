#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace qm {

// One colour of the editor's palette; `name` is the English name, `nameKey` its text key.
struct AnnotationColorOption {
    QString id;
    QString name;
    QColor color;
    QString nameKey;

    bool operator==(const AnnotationColorOption&) const = default;

    // Crimson, Champagne, Slate Blue, Sage, Obsidian, Ivory, in that order.
    static const QList<AnnotationColorOption>& palette();
};

} // namespace qm
