#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace qm {

// A page's dot colour from its stored text: surrounding white space and every "#" are
// dropped, then exactly six characters must read as one base-16 number (a leading "+" is
// accepted, a leading "-" only before zeros). Absent otherwise; views then use grey.
std::optional<QColor> colorFromHex(const QString& text);

// The dot colour of a page: its own, else the system grey.
QColor noteColorOrGrey(const QString& text);

} // namespace qm
