#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Clipboard/ClipboardSearch.hpp"
#include "app/Modules/Clipboard/RecentClipboardSection.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "platform/Clipboard.hpp"
#include "platform/PlatformServices.hpp"

#include <QImage>
#include <QPointer>

namespace qm {

namespace {

constexpr double kPasteToastSeconds = 2.2;
constexpr double kWarningToastSeconds = 3.0;

QString lastPathComponent(const QUrl& url)
{
    QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

ClipboardModuleRuntime::ClipboardModuleRuntime(ModuleContext& context)
    : StubModuleRuntime(ModuleID::clipboard, context), search_(new ClipboardSearch(*this, context, this))
{
    reloadConfiguration();
    connect(&context, &ModuleContext::controlCenterRefreshRequested, this,
            &ClipboardModuleRuntime::reloadConfiguration);
    connect(&context, &ModuleContext::clipboardDBAttached, this, &ClipboardModuleRuntime::reloadConfiguration);
}

ClipboardModuleRuntime::~ClipboardModuleRuntime() = default;

void ClipboardModuleRuntime::reloadConfiguration()
{
    ClipboardDB* database = context().clipboardDB();
    if (!database) {
        setRecentItems({});
        return;
    }
    auto items = database->fetchAll(recentLimit, 0, true);
    setRecentItems(items.ok() ? std::move(items).value() : QList<ClipboardItem>{});
}

void ClipboardModuleRuntime::setRecentItems(QList<ClipboardItem> items)
{
    if (recentItems_ == items)
        return;
    recentItems_ = std::move(items);
    emit recentItemsChanged();
}

CommandPaletteSearch* ClipboardModuleRuntime::commandPaletteSearch() { return search_; }

std::unique_ptr<QWidget> ClipboardModuleRuntime::makeControlCenterSection(ControlCenterSlot slot)
{
    if (slot != ControlCenterSlot::bottom)
        return nullptr;
    return std::make_unique<RecentClipboardSection>(*this, context().localization());
}

void ClipboardModuleRuntime::pasteItem(const ClipboardItem& item)
{
    // The clipboard is replaced only when the item has something to write; otherwise it
    // keeps what it holds and the user is told why nothing was copied.
    std::optional<QString> problem;
    Clipboard& clipboard = *context().platform().clipboard;
    switch (item.kind) {
    case ClipboardItemKind::text:
        if (item.textContent)
            clipboard.writeText(*item.textContent);
        else
            problem = QStringLiteral("This clipboard entry holds no text.");
        break;
    case ClipboardItemKind::image: {
        QImage image;
        if (item.imagePath && image.load(*item.imagePath))
            clipboard.writeImage(image);
        else
            problem = QStringLiteral("The image of this clipboard entry could not be read.");
        break;
    }
    case ClipboardItemKind::files:
        if (!item.fileURLs.isEmpty())
            clipboard.writeFileURLs(item.fileURLs);
        else
            problem = QStringLiteral("This clipboard entry holds no files.");
        break;
    case ClipboardItemKind::color:
        if (item.colorHex)
            clipboard.writeText(*item.colorHex);
        else
            problem = QStringLiteral("This clipboard entry holds no colour.");
        break;
    }
    SoftWarningToastManager& toasts = context().toastManager();
    if (problem) {
        toasts.showMessage(*problem, QStringLiteral("exclamationmark.triangle"), true, kWarningToastSeconds);
        return;
    }
    toasts.showMessage(context().localization().string(QStringLiteral("ui.hud.copied_to_clipboard")),
                       QStringLiteral("doc.on.clipboard"), false, kPasteToastSeconds);
}

QString ClipboardModuleRuntime::paletteTitle(const ClipboardItem& item)
{
    QString title;
    if (item.textContent)
        title = *item.textContent;
    else if (item.colorHex)
        title = *item.colorHex;
    else if (!item.fileURLs.isEmpty())
        title = lastPathComponent(item.fileURLs.first());
    else
        title = QStringLiteral("Clipboard Item");
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title;
}

CommandPaletteItem ClipboardModuleRuntime::paletteRow(const ClipboardItem& item, const LocalizationManager& texts,
                                                      ClipboardModuleRuntime* runtime)
{
    QPointer<ClipboardModuleRuntime> weak(runtime);
    CommandPaletteItem row;
    row.id = QStringLiteral("clip.") + item.id.toString(QUuid::WithoutBraces).toUpper();
    row.title = paletteTitle(item);
    row.subtitle = texts.string(QStringLiteral("module.clipboard.title"));
    row.sfSymbol = QStringLiteral("doc.on.clipboard");
    row.moduleID = ModuleID::clipboard;
    if (item.isPinned)
        row.badge = QStringLiteral("Pinned");
    row.action = [weak, item] {
        if (weak)
            weak->pasteItem(item);
    };
    return row;
}

} // namespace qm
