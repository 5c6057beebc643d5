/*
 * Turns module and category enumerators into their raw text and back, using two tables indexed by
 * the enumerator's numeric value.
 */
#include "core/Modules/ModuleID.hpp"

namespace qm {
namespace {

// Must follow the declaration order of ModuleID: "alttab" stands at index 8 because
// ModuleID::alttab has the value 8. Reordering only one side would give modules each other's
// names.
constexpr std::array<const char16_t*, 13> kModuleRaw = {
    u"tessel",  u"quicklink", u"clipboard", u"snippets",   u"screenshot", u"fileshelf", u"workspaces",
    u"menubar", u"alttab",    u"keepawake", u"quicknotes", u"utilities",  u"recorder",
};

constexpr std::array<const char16_t*, 4> kCategoryRaw = {
    u"windowAndWorkspace",
    u"inputAndHistory",
    u"screenAndCapture",
    u"desktopEfficiency",
};

} // namespace

// The index is not checked, so the id must be a declared enumerator.
QString rawValue(ModuleID id) { return QString::fromUtf16(kModuleRaw[static_cast<size_t>(id)]); }

std::optional<ModuleID> moduleIDFromRaw(QStringView text)
{
    for (size_t i = 0; i < kModuleRaw.size(); ++i) {
        if (text == QStringView(kModuleRaw[i]))
            return static_cast<ModuleID>(i);
    }
    return std::nullopt;
}

QString rawValue(ModuleCategory category) { return QString::fromUtf16(kCategoryRaw[static_cast<size_t>(category)]); }

std::optional<ModuleCategory> moduleCategoryFromRaw(QStringView text)
{
    for (size_t i = 0; i < kCategoryRaw.size(); ++i) {
        if (text == QStringView(kCategoryRaw[i]))
            return static_cast<ModuleCategory>(i);
    }
    return std::nullopt;
}

QString titleKey(ModuleCategory category)
{
    return QStringLiteral("category.") + rawValue(category) + QStringLiteral(".title");
}

} // namespace qm
