#pragma once

#include "core/I18n/AppLanguage.hpp"

#include <QHash>
#include <QString>
#include <span>
#include <string_view>

namespace qm {

// A UI text table: key (dotted, or a text that is its own key) -> text, keys compared
// exactly.
using TextTable = QHash<QString, QString>;

// One key/text pair of a compiled-in list. Lists live in static storage for the life
// of the process, so the merged tables point into them instead of copying the texts.
struct TextEntry {
    std::u16string_view key;
    std::u16string_view text;
};
using TextEntries = std::span<const TextEntry>;

namespace QuillmoorLocales {

// Per language a base list and a channel list; the channel list is laid over the base
// one when the merged table is built. Defined one language per file under Locales/.
TextEntries en();
TextEntries enChannel();
TextEntries de();
TextEntries deChannel();
TextEntries es();
TextEntries esChannel();
TextEntries fr();
TextEntries frChannel();
TextEntries it();
TextEntries itChannel();
TextEntries pt();
TextEntries ptChannel();
TextEntries nl();
TextEntries nlChannel();
TextEntries sv();
TextEntries svChannel();
TextEntries pl();
TextEntries plChannel();
TextEntries ru();
TextEntries ruChannel();
TextEntries tr();
TextEntries trChannel();
TextEntries ar();
TextEntries arChannel();
TextEntries hi();
TextEntries hiChannel();
TextEntries th();
TextEntries thChannel();
TextEntries vi();
TextEntries viChannel();
TextEntries id();
TextEntries idChannel();
TextEntries ja();
TextEntries jaChannel();
TextEntries ko();
TextEntries koChannel();
TextEntries zhHans();
TextEntries zhHansChannel();
TextEntries zhHant();
TextEntries zhHantChannel();

// The lists of a language; `system` has the English ones.
TextEntries baseEntries(AppLanguage language);
TextEntries channelEntries(AppLanguage language);

// The merged table of a language. All 21 tables are built together on the first call
// (thread-safe) and never change afterwards; the reference stays valid for the process.
const TextTable& table(AppLanguage language);

} // namespace QuillmoorLocales
} // namespace qm
