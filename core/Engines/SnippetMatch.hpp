#pragma once

#include "core/Storage/TextSnippet.hpp"

#include <QString>

namespace qm {

// A snippet whose trigger was just typed. The caller deletes `utf16BackspaceCount` units
// of typed text and inserts `expandedText`.
struct SnippetMatch {
    TextSnippet snippet;
    QString expandedText;
    int backspaceCount = 0;      // the trigger's length in user-perceived characters
    int utf16BackspaceCount = 0; // the trigger's length in UTF-16 units

    bool operator==(const SnippetMatch&) const = default;
};

} // namespace qm
