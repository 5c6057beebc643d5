#pragma once

#include "app/App/AppCoordinator.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "support/ClipboardHistorySettled.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"
#include "support/WaitUntil.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace qm::test {

// A module runtime whose palette rows, tile state and calls a test controls.
class ScriptedRuntime final : public ModuleRuntimeProtocol {
public:
    ScriptedRuntime(ModuleID id, QStringList& log) : id_(id), log_(log) { }

    ModuleID moduleID() const override { return id_; }
    bool isRunning() const override { return running_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override { return state; }
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    void triggerPrimaryAction() override { log_ << rawValue(id_) + QStringLiteral(":trigger"); }
    std::unique_ptr<QWidget> makeSettingsView() override
    {
        auto view = std::make_unique<QLabel>(rawValue(id_) + QStringLiteral(" settings"));
        view->setObjectName(QStringLiteral("moduleSettings.") + rawValue(id_));
        return view;
    }
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override
    {
        queries << query;
        return rows;
    }
    // The rows, then the source's when there is one.
    CommandPaletteRowList commandPaletteRows(const QString& query) override
    {
        CommandPaletteRowList listed(commandPaletteItems(query));
        if (source)
            listed.append(*source);
        return listed;
    }

    void setState(std::optional<ControlCenterModuleState> next)
    {
        state = std::move(next);
        emit controlCenterStateChanged();
    }

    // A row whose action writes "<id>:run" into the log.
    CommandPaletteItem row(const QString& action, const QString& title, std::optional<QString> subtitle = std::nullopt,
                           QStringList keywords = {})
    {
        CommandPaletteItem item;
        item.id = rawValue(id_) + QLatin1Char('.') + action;
        item.title = title;
        item.subtitle = std::move(subtitle);
        item.sfSymbol = QStringLiteral("sparkles");
        item.moduleID = id_;
        item.keywords = std::move(keywords);
        QStringList* log = &log_;
        const QString entry = item.id + QStringLiteral(":run");
        item.action = [log, entry] { *log << entry; };
        return item;
    }

    QList<CommandPaletteItem> rows;
    std::optional<CommandPaletteRowList::Source> source;
    std::optional<ControlCenterModuleState> state;
    QStringList queries;

private:
    ModuleID id_;
    QStringList& log_;
    bool running_ = false;
};

// Empty XDG folders, the in-memory platform, an optional clipboard history and a
// coordinator whose every module is a ScriptedRuntime.
struct UiHarness {
    TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    PortableStorage seed{base};
    QStringList log;

    FakeHotkeyService* hotkeys = nullptr;
    FakeClipboard* clipboard = nullptr;
    FakeDesktopLauncher* launcher = nullptr;
    FakeAutostart* autostart = nullptr;
    FakePermissionProbe* permissions = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    ClipboardDB* history = nullptr;
    std::map<ModuleID, ScriptedRuntime*> runtimes;
    std::unique_ptr<AppCoordinator> coordinator;
    // Every module the program's own rather than scripted (set before make()).
    bool programModules = false;

    // The data folder as its files hold it, once what the program handed to their writer
    // is written.
    const PortableStorage& onDisk() const
    {
        if (coordinator)
            coordinator->storage().flushSaves();
        return seed;
    }

    // `enabled` is written to the settings file first; nullopt keeps the defaults.
    AppCoordinator& make(std::optional<std::set<ModuleID>> enabled = std::nullopt, bool withClipboard = true)
    {
        if (enabled)
            writeSettings([&](AppSettings& settings) { settings.enabledModules = *enabled; });
        // No built-in links unless a test stores some.
        if (!QFile::exists(base + QLatin1Char('/') + PortableStorage::quickLinksFilename))
            (void)seed.saveQuickLinks({});
        std::unique_ptr<ClipboardDB> database;
        if (withClipboard) {
            auto opened = ClipboardDB::open(std::nullopt, true);
            if (opened.ok()) {
                history = opened.value().get();
                database = std::move(opened.value());
            }
        }
        FakePlatform fake = makeFakePlatform();
        auto fd = std::make_unique<FakeFileDialogs>();
        hotkeys = fake.hotkeys;
        clipboard = fake.clipboard;
        launcher = fake.launcher;
        autostart = fake.autostart;
        permissions = fake.permissionProbe;
        dialogs = fd.get();
        AppCoordinator::Dependencies d =
            programDependencies(base, {.fileDialogs = std::move(fd), .platform = std::move(fake.services)});
        d.clipboardDB = std::move(database);
        // The modules that own what the shell shows of them (quick links, clipboard
        // items, the One Thing) are the real ones; the others follow the script.
        d.runtimeFactory = [this](ModuleID id, ModuleContext& context) -> std::unique_ptr<ModuleRuntimeProtocol> {
            if (programModules || id == ModuleID::quicklink || id == ModuleID::clipboard || id == ModuleID::quicknotes)
                return makeModuleRuntime(id, context);
            auto runtime = std::make_unique<ScriptedRuntime>(id, log);
            runtimes[id] = runtime.get();
            return runtime;
        };
        coordinator = std::make_unique<AppCoordinator>(std::move(d));
        coordinator->startEnabledModules();
        return *coordinator;
    }

    ScriptedRuntime& runtime(ModuleID id) { return *runtimes.at(id); }

    // Stores the links and lets the coordinator read them back.
    void storeQuickLinks(const QList<QuickLinkItem>& items)
    {
        (void)seed.saveQuickLinks(items);
        if (coordinator)
            coordinator->refreshControlCenterData();
    }

    // As another program would: after what the program handed to the writer is written.
    void writeSettings(const std::function<void(AppSettings&)>& change)
    {
        AppSettings settings = onDisk().loadAppSettings();
        change(settings);
        (void)seed.saveAppSettings(settings);
    }

    QuickLinkItem quickLink(const QString& title, const QString& target,
                            const QString& category = QStringLiteral("Web"),
                            std::optional<QString> hotkey = std::nullopt, bool isTemplate = false)
    {
        QuickLinkItem item;
        item.id = QUuid::createUuid();
        item.title = title;
        item.target = target;
        item.iconName = QStringLiteral("link");
        item.category = category;
        item.hotkey = std::move(hotkey);
        item.isSearchTemplate = isTemplate;
        item.updatedAt = QDateTime::currentDateTimeUtc();
        return item;
    }

    ClipboardItem addClip(const QString& text, bool pinned = false, qint64 secondsAgo = 0)
    {
        ClipboardDB::NewItem item;
        item.kind = ClipboardItemKind::text;
        item.text = text;
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        item.isPinned = pinned;
        auto inserted = history->insert(item);
        // The clipboard module sees the row as it sees every write of the program.
        if (coordinator)
            if (auto* clipboard = dynamic_cast<ClipboardModuleRuntime*>(&coordinator->runtime(ModuleID::clipboard))) {
                clipboard->store().reload();
                settleClipboardHistory(clipboard->recorder());
            }
        return inserted.ok() ? inserted.value() : ClipboardItem{};
    }
};

} // namespace qm::test
