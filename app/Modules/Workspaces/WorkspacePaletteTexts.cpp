/*
 * Words the text around each profile name and the count texts ahead of time, so that a counts line
 * is put together by lookup alone. The make step must have seen a profile's counts before a line
 * is asked for that profile.
 */
#include "app/Modules/Workspaces/WorkspacePaletteTexts.hpp"

#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "core/I18n/LocalizationManager.hpp"

namespace qm {

namespace {

// Stands for the name in the worded title: a noncharacter, in no translation.
const QString nameMark = QStringLiteral("\uFDD0");

void word(QHash<qsizetype, PreparedPaletteText>& counted, const char* key, qsizetype count,
          const LocalizationManager& texts)
{
    if (!counted.contains(count))
        counted.insert(count, PreparedPaletteText(texts.plural(QString::fromLatin1(key), count)));
}

} // namespace

// The title is worded once with the mark as the name and cut there: "Open", a space, the mark and
// " now" would give "Open " and " now". This leaves the name's place in the sentence to the
// translation.
WorkspacePaletteTexts WorkspacePaletteTexts::make(const QList<WorkspaceProfile>& profiles,
                                                  const LocalizationManager& texts)
{
    WorkspacePaletteTexts made;
    const QString title = WorkspacesModuleRuntime::launchTitle(nameMark, texts);
    const qsizetype mark = title.indexOf(nameMark);
    made.titleBefore = PreparedPaletteText(title.left(mark));
    made.titleAfter = PreparedPaletteText(title.mid(mark + nameMark.size()));
    for (const WorkspaceProfile& profile : profiles) {
        word(made.apps, "module.workspaces.count.apps", profile.apps.size(), texts);
        word(made.urls, "module.workspaces.count.urls", profile.urls.size(), texts);
        word(made.files, "module.workspaces.count.files", profile.files.size(), texts);
    }
    return made;
}

// Each lookup is read unchecked, so the app, URL and file counts must each have occurred in the
// list given to make.
std::array<PaletteText, 5> WorkspacePaletteTexts::countsLine(const WorkspaceProfile& profile) const
{
    const PaletteText between = PaletteText::asItStands(u" · ");
    return {apps.constFind(profile.apps.size())->view(), between, urls.constFind(profile.urls.size())->view(), between,
            files.constFind(profile.files.size())->view()};
}

} // namespace qm
