#pragma once

#include "app/UI/DesignSystem/RowText.hpp"
#include "core/Modules/ModuleID.hpp"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace qm {

class LocalizationManager;

// One row of the command palette. Rows are identified by `id` within one listing and
// are not compared; the action runs on the main thread.
struct CommandPaletteItem {
    QString id; // "<module>.<action>", e.g. "keepawake.toggle"
    QString title;
    std::optional<QString> subtitle;
    QString sfSymbol;
    ModuleID moduleID;
    std::optional<QString> badge; // usually the module's shortcut text
    QStringList keywords;         // searched by the palette's own match as well
    std::function<void()> action;
    // The title or subtitle holds what the user or another program wrote (a link, a
    // clipboard entry, a note, a window's title), elided at the row's edge; the program's
    // own texts (a module's name, what a command does) are meant to show whole.
    bool userTitle = false;
    bool userSubtitle = false;

    // The most of a title or subtitle a row shows on its one line.
    static constexpr qsizetype shownLength = RowText::shownLength;
    // `text` cut to `shownLength` at a character boundary, with "…" after a cut.
    static QString shown(QStringView text);
    // The module's name as the control centre shows it, lowered: a keyword of its commands
    // whose texts do not hold it, so that typing the name finds them in any language.
    static QString moduleKeyword(const LocalizationManager& texts, ModuleID module);
};

} // namespace qm
