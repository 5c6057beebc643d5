// Pictures of the four shell surfaces for the documentation, in light, dark and Arabic.
// Usage: quillmoor_screenshots <folder> (scripts/screenshots.sh runs it on the test desktop).

#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "app/UI/ControlCenterPopover.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/OnboardingPermissionsView.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "app/ui/support/UiHarness.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <type_traits>

using namespace qm;
using namespace qm::test;

namespace {

// Each colour is set without a colour group, so it holds for active, inactive and disabled widgets
// alike: a disabled label is not dimmed by this palette.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(36, 36, 38));
    p.setColor(QPalette::WindowText, QColor(236, 236, 238));
    p.setColor(QPalette::Base, QColor(28, 28, 30));
    p.setColor(QPalette::AlternateBase, QColor(44, 44, 46));
    p.setColor(QPalette::Text, QColor(236, 236, 238));
    p.setColor(QPalette::Button, QColor(52, 52, 56));
    p.setColor(QPalette::ButtonText, QColor(236, 236, 238));
    p.setColor(QPalette::Highlight, QColor(200, 169, 126));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // The text colour at alpha 110 of 255, about 43 percent, so a hint blends with whatever field
    // colour lies under it.
    p.setColor(QPalette::PlaceholderText, QColor(236, 236, 238, 110));
    p.setColor(QPalette::ToolTipBase, QColor(52, 52, 56));
    p.setColor(QPalette::ToolTipText, QColor(236, 236, 238));
    return p;
}

// The surface on a soft desktop backdrop, with its corners rounded and a shadow.
QImage framed(QWidget& surface, double radius, bool dark)
{
    // grab() renders the widget itself, so no window frame or neighbouring window gets into the
    // picture. The image has the screen's pixel density and square corners.
    const QImage content = surface.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal ratio = content.devicePixelRatio();
    // An image's size counts device pixels. Dividing by the ratio gives the logical size used for
    // all drawing below: 1240x840 at ratio 2 is 620x420.
    const QSizeF size = QSizeF(content.size()) / ratio;
    const int margin = 28;
    // The margin is added in logical units and then scaled up: 620x420 becomes 676x476, and
    // 1352x952 pixels at ratio 2.
    QImage canvas(((size + QSizeF(2 * margin, 2 * margin)) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Must come before the painter is opened, so that its coordinates are logical ones too.
    canvas.setDevicePixelRatio(ratio);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, canvas.width() / ratio, canvas.height() / ratio);
    backdrop.setColorAt(0, dark ? QColor(40, 44, 56) : QColor(214, 222, 232));
    backdrop.setColorAt(1, dark ? QColor(24, 26, 32) : QColor(236, 230, 220));
    painter.fillRect(QRectF(0, 0, canvas.width() / ratio, canvas.height() / ratio), backdrop);
    const QRectF body(margin, margin, size.width(), size.height());
    // The shadow is ten faint rounded rectangles laid over each other, the largest first. Near the
    // surface many overlap and it is darkest; at the rim only one is left. The shift of 4 moves it
    // down: for i = 10 it reaches 6 above the body, 14 below and 10 to each side, well inside the
    // margin of 28.
    for (int i = 10; i >= 1; --i) {
        QPainterPath glow;
        glow.addRoundedRect(body.adjusted(-i, -i + 4, i, i + 4), radius + i, radius + i);
        painter.fillPath(glow, QColor(0, 0, 0, dark ? 9 : 5));
    }
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    // Set only after the backdrop and shadow are painted, since it would cut them off as well. It
    // trims the square corners of the grabbed image.
    painter.setClipPath(shape);
    painter.drawImage(body, content);
    return canvas;
}

// Fills a harness with the sample content seen in the pictures. It only borrows the harness, which
// must outlive it.
class Showcase {
public:
    explicit Showcase(UiHarness& ui) : ui_(ui) { }

    AppCoordinator& make()
    {
        // The links are stored before the coordinator is made; the module states and rows further
        // down are set once it exists.
        ui_.storeQuickLinks({
            ui_.quickLink(QStringLiteral("Team Calendar"), QStringLiteral("https://calendar.example.org"),
                          QStringLiteral("Work"), QStringLiteral("⌃⌥C")),
            ui_.quickLink(QStringLiteral("Project Wiki"), QStringLiteral("https://wiki.example.org/handbook"),
                          QStringLiteral("Docs")),
            ui_.quickLink(QStringLiteral("Downloads"), QStringLiteral("~/Downloads"), QStringLiteral("Files")),
            ui_.quickLink(QStringLiteral("DuckDuckGo"), QStringLiteral("https://duckduckgo.com/?q={query}"),
                          QStringLiteral("Search"), std::nullopt, true),
        });
        AppCoordinator& coordinator = ui_.make(std::set<ModuleID>(allModuleIDs.begin(), allModuleIDs.end()));
        ui_.addClip(QStringLiteral("Quarterly numbers look good — ship Friday"), false, 300);
        ui_.addClip(QStringLiteral("ssh deploy@build-01.internal"), true, 900);
        ui_.addClip(QStringLiteral("#C8A97E"), false, 60);
        // The cast is to a reference, so a runtime of another type throws std::bad_cast instead of
        // leaving the note out of the pictures unnoticed.
        dynamic_cast<QuickNotesModuleRuntime&>(coordinator.runtime(ModuleID::quicknotes))
            .updateOneThingText(QStringLiteral("Finish the quarterly review"));
        // 25 * 60 + 14 is 1514 seconds. The "25 minutes left" of the palette row below tells the
        // same story, so change both together.
        ui_.runtime(ModuleID::keepawake).setState(ControlCenterModuleState{true, std::nullopt, 25 * 60 + 14});
        ui_.runtime(ModuleID::fileshelf)
            .setState(ControlCenterModuleState{false, QStringLiteral("2 files"), std::nullopt});
        // Appends one palette row to the module's runtime. Title, subtitle and badge are read as
        // UTF-8 because badges hold signs such as ⌃; action and symbol are plain ASCII.
        const auto row = [this](ModuleID id, const char* action, const char* title, const char* subtitle,
                                const char* symbol, const char* badge) {
            CommandPaletteItem item =
                ui_.runtime(id).row(QString::fromLatin1(action), QString::fromUtf8(title), QString::fromUtf8(subtitle));
            item.sfSymbol = QString::fromLatin1(symbol);
            item.badge = QString::fromUtf8(badge);
            ui_.runtime(id).rows << item;
        };
        row(ModuleID::tessel, "overlay", "Tile Window", "Grid overlay for the active window", "rectangle.split.3x3",
            "⌃⌥G");
        row(ModuleID::screenshot, "capture", "Capture Region", "Select, annotate and copy", "camera.viewfinder", "⇧⌘2");
        row(ModuleID::keepawake, "toggle", "Stop Keep Awake", "25 minutes left", "cup.and.saucer.fill", "⌃⌥K");
        row(ModuleID::utilities, "studio", "Utility Studio", "Calculator, currency, world clock", "eyedropper.halffull",
            "⌃⌥U");
        return coordinator;
    }

private:
    UiHarness& ui_;
};

// Takes the pictures and remembers whether one went wrong. A failure does not stop the run, so the
// other pictures are still made.
class Camera {
public:
    explicit Camera(QString folder) : folder_(std::move(folder))
    {
        // Needs the QApplication to exist. Fusion draws from the palette, which lets shoot()
        // switch between light and dark. The standard palette is read after the style is set, so
        // it is Fusion's own.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        lightPalette_ = QApplication::style()->standardPalette();
    }

    bool failed() const { return failed_; }

    // Shows what `build` makes in light, dark and (unless withArabic is false) Arabic and
    // saves each as <name>-<look>.png.
    // `moreLanguages` adds German and Chinese, where longer or wider texts must still fit.
    template <typename Build>
    void shoot(const QString& name, QSize size, double radius, Build build, bool withArabic = true,
               bool moreLanguages = false)
    {
        // Each look is a file name suffix, whether it is dark, and a language. Only the English
        // interface is shown dark; the other languages use the light palette.
        std::vector<std::tuple<QString, bool, AppLanguage>> looks = {{QStringLiteral("light"), false, AppLanguage::en},
                                                                     {QStringLiteral("dark"), true, AppLanguage::en}};
        if (withArabic)
            looks.emplace_back(QStringLiteral("arabic"), false, AppLanguage::ar);
        if (moreLanguages) {
            looks.emplace_back(QStringLiteral("german"), false, AppLanguage::de);
            looks.emplace_back(QStringLiteral("chinese"), false, AppLanguage::zhHans);
        }
        for (const auto& [suffix, dark, language] : looks) {
            // Set before anything is built, so a widget that reads the palette in its constructor
            // already gets the right one.
            QApplication::setPalette(dark ? darkPalette() : lightPalette_);
            // A new harness for each look keeps one picture's state out of the next. The order of
            // declaration matters: host comes later and is therefore destroyed first, while the
            // coordinator it refers to still exists.
            UiHarness ui;
            Showcase showcase(ui);
            AppCoordinator& coordinator = showcase.make();
            coordinator.localization().setLanguage(language, false);
            std::unique_ptr<QWidget> host;
            // Chosen at compile time: a build function may take the harness as well, for a scene
            // that has to change it, or just the coordinator.
            if constexpr (std::is_invocable_v<Build, AppCoordinator&, UiHarness&>)
                host = build(coordinator, ui);
            else
                host = build(coordinator);
            // The given height is a minimum for a widget whose height depends on its width. If
            // 356x480 is asked for and the widget needs 530 at that width, it is shown at 356x530;
            // if it needs 400, it stays at 480.
            QSize shown = size;
            if (host->hasHeightForWidth())
                shown.setHeight(std::max(size.height(), host->heightForWidth(size.width())));
            host->resize(shown);
            QCursor::setPos(0, 0); // no hover look in the pictures
            host->show();
            const QString file = QDir(folder_).filePath(name + QLatin1Char('-') + suffix + QStringLiteral(".png"));
            // Gives up on this look alone; the loop goes on with the next one.
            if (!QTest::qWaitForWindowExposed(host.get())) {
                fail(QStringLiteral("%1: the window was never shown").arg(file));
                continue;
            }
            waitUntil([] { return false; }, 300); // let layouts and springs settle
            if (!framed(*host, radius, dark).save(file))
                fail(QStringLiteral("%1: cannot write").arg(file));
        }
        QApplication::setPalette(lightPalette_);
    }

private:
    void fail(const QString& message)
    {
        std::fprintf(stderr, "screenshots: %s\n", qPrintable(message));
        failed_ = true;
    }

    QString folder_;
    QPalette lightPalette_;
    // Set by a failure and never cleared, so main's exit code covers the whole run.
    bool failed_ = false;
};

// Two scenes of the palette: with a query typed, in light and dark only, and as it opens, in
// Arabic too.
void commandPalette(Camera& camera)
{
    camera.shoot(
        QStringLiteral("palette-result"), QSize(620, 420), 16,
        [](AppCoordinator& coordinator) {
            // Hosted like the panel hosts it: on its glass.
            auto host = std::make_unique<GlassBackground>(GlassBackground::Material::hudWindow);
            // The layout and the view are children of the host, so the returned pointer owns the
            // whole tree.
            auto* layout = new QVBoxLayout(host.get());
            layout->setContentsMargins(0, 0, 0, 0);
            auto* view = new CommandPaletteView(
                coordinator, [] {}, host.get());
            layout->addWidget(view);
            // Deferred to the event loop, which runs in shoot() once the host is shown. With the
            // view as context, the typing is dropped if the view is gone by then.
            QTimer::singleShot(0, view, [view] { QTest::keyClicks(view->queryField(), QStringLiteral("12*4")); });
            return host;
        },
        false);
    camera.shoot(QStringLiteral("palette"), QSize(620, 420), 16, [](AppCoordinator& coordinator) {
        auto host = std::make_unique<GlassBackground>(GlassBackground::Material::hudWindow);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new CommandPaletteView(
            coordinator, [] {}, host.get()));
        return host;
    });
}

void controlCentre(Camera& camera)
{
    // Both flags are set, so this makes five pictures, German and Chinese included.
    camera.shoot(
        QStringLiteral("control-centre"), QSize(356, 480), 12,
        [](AppCoordinator& coordinator) { return std::make_unique<ControlCenterPopover>(coordinator); }, true, true);
}

void settingsWindow(Camera& camera)
{
    camera.shoot(QStringLiteral("settings"), QSize(880, 600), 10,
                 [](AppCoordinator& coordinator) { return std::make_unique<SettingsWindowView>(coordinator); });
    camera.shoot(
        QStringLiteral("settings-general"), QSize(880, 600), 10,
        [](AppCoordinator& coordinator) {
            // Chosen before the window is built, so it opens on this page. The coordinator is new
            // for each look, so the choice does not reach other pictures.
            coordinator.setSelectedSettingsDestination(SettingsDestination::general());
            return std::make_unique<SettingsWindowView>(coordinator);
        },
        false);
}

void modulePageWithRefusedShortcut(Camera& camera)
{
    // The longest text beside the shortcut recorder: the desktop's refusal.
    camera.shoot(QStringLiteral("settings-module-refused"), QSize(880, 600), 10,
                 [](AppCoordinator& coordinator, UiHarness& ui) {
                     // The id is dereferenced directly: the tessel module must have its shortcut
                     // registered, and Showcase enables every module.
                     ui.hotkeys->loseGrab(*coordinator.hotkeyManager().numericID(QStringLiteral("module.tessel")));
                     coordinator.setSelectedSettingsDestination(SettingsDestination::module(ModuleID::tessel));
                     return std::make_unique<SettingsWindowView>(coordinator);
                 });
}

void gridOverlay(Camera& camera)
{
    camera.shoot(
        QStringLiteral("grid-overlay"), QSize(TesselOverlayView::panelWidth, 420), 14, [](AppCoordinator& coordinator) {
            auto host = std::make_unique<GlassBackground>(GlassBackground::Material::hudWindow);
            auto* layout = new QVBoxLayout(host.get());
            layout->setContentsMargins(0, 0, 0, 0);
            TesselOverlayView::Inputs in;
            in.targetAppName = QStringLiteral("Text Editor");
            in.presets = TesselPreset::defaultPresets();
            // A made-up screen, so the picture does not depend on the monitors of the test
            // desktop. It is the only entry, hence the selected index 0 below.
            in.screens << ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)};
            in.selectedScreenIndex = [] { return 0; };
            in.setSelectedScreenIndex = [](int) {};
            in.onPreviewSelection = [](const std::optional<TesselGridSelection>&) {};
            in.onCommitSelection = [](const TesselGridSelection&) {};
            // Reports success at once, without storing anything.
            in.onSavePreset = [](const TesselPreset&, const std::function<void()>& saved) { saved(); };
            in.onCancel = [] {};
            // Both pointers are borrowed from the coordinator, which shoot() keeps alive until the
            // host is destroyed.
            in.localization = &coordinator.localization();
            in.preferences = coordinator.platform().preferences.get();
            layout->addWidget(new TesselOverlayView(std::move(in), host.get()));
            return host;
        });
}

void firstRunWindow(Camera& camera)
{
    camera.shoot(QStringLiteral("onboarding"), QSize(560, 460), 10, [](AppCoordinator& coordinator) {
        return std::make_unique<OnboardingPermissionsView>(coordinator, [] {});
    });
}

} // namespace

// Exits with 2 for wrong usage, 1 when the folder or a picture could not be made, and 0 when all
// were saved.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Read from the application and not from argc, after Qt has taken out its own options such as
    // -platform, so those do not upset the count.
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <folder for the PNG files>\n", argv[0]);
        return 2;
    }
    // Also succeeds when the folder already exists.
    if (!QDir().mkpath(args[1])) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    Camera camera(args[1]);
    commandPalette(camera);
    controlCentre(camera);
    settingsWindow(camera);
    modulePageWithRefusedShortcut(camera);
    firstRunWindow(camera);
    gridOverlay(camera);
    return camera.failed() ? 1 : 0;
}
