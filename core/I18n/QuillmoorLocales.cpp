#include "core/I18n/QuillmoorLocales.hpp"

#include <array>
#include <mutex>

namespace qm::QuillmoorLocales {
namespace {

struct LocaleLists {
    TextEntries (*base)();
    TextEntries (*channel)();
};

// Indexed by AppLanguage; `system` shows the English texts.
constexpr std::array<LocaleLists, 21> kLists = {{
    {en, enChannel}, // system
    {en, enChannel}, // en
    {zhHant, zhHantChannel}, {zhHans, zhHansChannel}, {ja, jaChannel}, {ko, koChannel}, {es, esChannel},
    {fr, frChannel},         {de, deChannel},         {pt, ptChannel}, {it, itChannel}, {ru, ruChannel},
    {ar, arChannel},         {hi, hiChannel},         {vi, viChannel}, {th, thChannel}, {id, idChannel},
    {tr, trChannel},         {nl, nlChannel},         {pl, plChannel}, {sv, svChannel},
}};

QString staticText(std::u16string_view text)
{
    // The lists are static, so the table shares their storage; copies cost no allocation.
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

void insertAll(TextTable& table, TextEntries entries)
{
    for (const TextEntry& entry : entries)
        table.insert(staticText(entry.key), staticText(entry.text));
}

TextTable mergedTable(size_t index)
{
    TextTable table;
    table.reserve(static_cast<qsizetype>(kLists[index].base().size() + kLists[index].channel().size()));
    insertAll(table, kLists[index].base());
    insertAll(table, kLists[index].channel()); // a channel entry replaces the base one
    return table;
}

// Each language's table is made the first time it is asked for: a run reads one or two
// languages, and making all of them held megabytes for nothing.
const TextTable& cachedTable(size_t index)
{
    static std::array<std::once_flag, 21> made;
    static std::array<TextTable, 21> tables;
    std::call_once(made[index], [index] { tables[index] = mergedTable(index); });
    return tables[index];
}

bool isKnown(AppLanguage language) { return static_cast<size_t>(language) < kLists.size(); }

} // namespace

TextEntries baseEntries(AppLanguage language)
{
    return isKnown(language) ? kLists[static_cast<size_t>(language)].base() : en();
}

TextEntries channelEntries(AppLanguage language)
{
    return isKnown(language) ? kLists[static_cast<size_t>(language)].channel() : enChannel();
}

const TextTable& table(AppLanguage language)
{
    // `system` shows the English texts: the same table, not a copy.
    const bool english = !isKnown(language) || language == AppLanguage::system;
    return cachedTable(static_cast<size_t>(english ? AppLanguage::en : language));
}

} // namespace qm::QuillmoorLocales
