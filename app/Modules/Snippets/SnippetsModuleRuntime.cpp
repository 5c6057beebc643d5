#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetExpander.hpp"
#include "app/Modules/Snippets/SnippetPickerView.hpp"
#include "app/Modules/Snippets/SnippetTexts.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/Clipboard.hpp"
#include "platform/EventPoster.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/SecureInputProbe.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <array>

namespace qm {

namespace {

FloatingPanelConfiguration pickerConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, true};
}

bool clearsBuffer(TapKey key)
{
    switch (key) {
    case TapKey::escape:
    case TapKey::left:
    case TapKey::right:
    case TapKey::up:
    case TapKey::down:
    case TapKey::home:
    case TapKey::end:
    case TapKey::pageUp:
    case TapKey::pageDown:
    case TapKey::forwardDelete:
        return true;
    case TapKey::other:
    case TapKey::backspace:
        return false;
    }
    return false;
}

} // namespace

SnippetsModuleRuntime::SnippetsModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , store_(std::make_unique<SnippetsStore>(&context.storage()))
    // The C locale writes dates and times with Western digits on the Gregorian calendar.
    , matcher_(matcherCapacity, QLocale::c(), {}, [this] { return clipboardText_; })
    , picker_(std::make_unique<FloatingPanelController>(pickerConfiguration(), *context.platform().screens,
                                                        *context.platform().panelWindowing))
    , expander_(std::make_unique<SnippetExpander>(*context.platform().clipboard,
                                                  context.primarySelectionLoan(),
                                                  *context.platform().eventPoster,
                                                  context.clipboardCaptureGate()))
{
    // The module's hot key toggles the picker.
    picker_->ownsHotkey = [this](const QString& id) { return id == hotkeyID(); };
    // A fresh picker at every opening: the one closed goes.
    picker_->releasesContentWhenDismissed = true;
    indexer_.setObjectName(QStringLiteral("Quillmoor snippet triggers"));
    indexer_.setMaxThreadCount(1);
    // A thread only while a list is indexed.
    indexer_.setExpiryTimeout(0);
    takeSnippets(false);
    connect(store_.get(), &SnippetsStore::snippetsChanged, this, &SnippetsModuleRuntime::snippetsChanged);
    connect(store_.get(), &SnippetsStore::noRoomForChange, this, [this] {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::snippetsFilename);
    });
    expansionTimer_.setSingleShot(true);
    expansionTimer_.setInterval(expansionDelayMs);
    expansionTimer_.setTimerType(Qt::PreciseTimer);
    connect(&expansionTimer_, &QTimer::timeout, this, &SnippetsModuleRuntime::performAutoExpansion);
    connect(expander_.get(), &SnippetExpander::failed, this, [this](SnippetExpander::Failure failure) {
        context_.toastManager().showMessage(
            context_.localization().string(failure == SnippetExpander::Failure::clipboardSecret
                                               ? QStringLiteral("module.snippets.clipboard_secret")
                                               : QStringLiteral("module.snippets.clipboard_silent")),
            QStringLiteral("exclamationmark.triangle"), true, failureToastSeconds);
    });
    connect(expander_.get(), &SnippetExpander::isBusyChanged, this, [this](bool busy) {
        if (!busy) {
            setExpanding(false);
        }
    });
    if (Clipboard* clipboard = context.platform().clipboard.get()) {
        connect(clipboard, &Clipboard::changed, this, [this] {
            // What a snippet puts there for a moment is never shown; its end reads again.
            if (!isExpanding_ && followsClipboardText()) {
                refreshClipboardText();
            }
        });
    }
    if (KeyboardTap* tap = context.platform().keyboardTap.get()) {
        connect(tap, &KeyboardTap::listeningChanged, this, [this](bool listening) {
            // The X server stopped our listening (it went away): the tile says so.
            if (!listening && listener_) {
                teardownEventTap();
                listenerRefused_ = true;
                emit controlCenterStateChanged();
            }
        });
    }
}

SnippetsModuleRuntime::~SnippetsModuleRuntime()
{
    listener_.reset();
    picker_->onDismiss = nullptr;
    // Its view lets go of the clipboard's text while the runtime is still whole.
    picker_.reset();
}

// ------------------------------------------------------------------ state

void SnippetsModuleRuntime::setRunning(bool running)
{
    if (isRunning_ == running) {
        return;
    }
    isRunning_ = running;
    emit isRunningChanged(running);
    emit controlCenterStateChanged();
}

void SnippetsModuleRuntime::setListener(std::unique_ptr<KeyboardTap::Subscription> listener)
{
    const bool wasActive = listener_ != nullptr;
    listener_ = std::move(listener);
    if (wasActive != (listener_ != nullptr)) {
        emit isListenerActiveChanged(listener_ != nullptr);
        emit controlCenterStateChanged();
    }
}

void SnippetsModuleRuntime::setExpanding(bool expanding)
{
    if (isExpanding_ == expanding) {
        return;
    }
    isExpanding_ = expanding;
    emit isExpandingChanged(expanding);
    if (!expanding && followsClipboardText()) {
        refreshClipboardText();
    }
}

namespace {

bool anyUsesClipboard(const QList<TextSnippet>& snippets)
{
    return std::any_of(snippets.cbegin(), snippets.cend(), [](const TextSnippet& snippet) {
        return snippet.isEnabled && snippet.expansion.contains(SnippetMatcher::clipboardToken);
    });
}

} // namespace

void SnippetsModuleRuntime::takeSnippets(bool beside)
{
    // The matcher keeps a copy of its own: the store's list is then held by nobody else once
    // it is indexed, and the store's next edit changes it where it stands instead of copying it.
    const auto own = [](const QList<TextSnippet>& list) { return QList<TextSnippet>(list.cbegin(), list.cend()); };
    const QList<TextSnippet> snippets = store_->snippets();
    const std::uint64_t taken = ++*listsTaken_;
    if (!beside) {
        matcher_.setSnippets(own(snippets));
        paletteUsesClipboard_ = anyUsesClipboard(snippets);
        return;
    }
    // One thread, so lists are indexed in the order given; the matcher swaps each in under
    // its own lock.
    QPointer<SnippetsModuleRuntime> self(this);
    indexer_.start([self, snippets, taken, latest = listsTaken_, matcher = &matcher_, own] {
        if (taken != latest->load())
            return;
        matcher->setSnippets(own(snippets));
        const bool usesClipboard = anyUsesClipboard(snippets);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, usesClipboard, taken, latest] {
                if (self && taken == latest->load())
                    self->paletteUsesClipboard_ = usesClipboard;
            },
            Qt::QueuedConnection);
    });
}

void SnippetsModuleRuntime::snippetsChanged()
{
    takeSnippets(true);
    emit controlCenterStateChanged();
    emit commandPaletteItemsChanged();
}

std::optional<ControlCenterModuleState> SnippetsModuleRuntime::controlCenterState() const
{
    ControlCenterModuleState state;
    state.isActive = isRunning_ && isListenerActive();
    const LocalizationManager& texts = context_.localization();
    state.statusText = isListenerActive()
        ? texts.string(QStringLiteral("module.snippets.state.active"),
                       {{QStringLiteral("count"), QString::number(store_->enabledCount())}})
        : texts.string(QStringLiteral("module.snippets.state.needs_accessibility"));
    return state;
}

// ------------------------------------------------------------------ lifecycle

void SnippetsModuleRuntime::start()
{
    setRunning(true);
    store_->reload();
    matcher_.clearBuffer();
    installEventTapIfPermitted();
}

void SnippetsModuleRuntime::stop()
{
    setRunning(false);
    teardownEventTap();
    matcher_.clearBuffer();
    picker_->dismiss();
}

void SnippetsModuleRuntime::reloadConfiguration()
{
    store_->reload();
    matcher_.clearBuffer();
    if (isRunning_ && !listener_) {
        installEventTapIfPermitted();
    }
}

void SnippetsModuleRuntime::refreshEventTap()
{
    if (isRunning_ && !listener_) {
        installEventTapIfPermitted();
    }
}

void SnippetsModuleRuntime::installEventTapIfPermitted()
{
    teardownEventTap();
    listenerRefused_ = false;
    KeyboardTap* tap = context_.platform().keyboardTap.get();
    if (!tap || !context_.permissionManager().isAccessibilityGranted()) {
        emit controlCenterStateChanged();
        return;
    }
    KeyboardTap::Handlers handlers;
    handlers.key = [this](const TapKeyEvent& event) { handleKey(event); };
    handlers.button = [this](const TapButtonEvent& event) { handleButton(event); };
    auto subscription = tap->subscribe(std::move(handlers));
    if (!tap->isListening()) {
        listenerRefused_ = true;
        emit controlCenterStateChanged();
        return;
    }
    setListener(std::move(subscription));
}

void SnippetsModuleRuntime::teardownEventTap() { setListener(nullptr); }

// ------------------------------------------------------------------ key handling

void SnippetsModuleRuntime::handleKey(const TapKeyEvent& event)
{
    // Our own BackSpaces and pastes (and the clipboard module's) are taken out of the
    // poster's log whenever they come by, so that none is left to be mistaken later
    // for a key of the user's.
    if (EventPoster* poster = context_.platform().eventPoster.get()) {
        if (poster->postedKeys().takeIfPosted(PostedKey{event.nativeKeyCode, event.pressed})) {
            return;
        }
    }
    if (!event.pressed || !isRunning_ || isExpanding_) {
        return;
    }
    const TapModifiers& held = event.modifiers;
    SecureInputProbe* secure = context_.platform().secureInput.get();
    if (held.control || held.option || held.command || (secure && secure->isSecureInputLikely())) {
        matcher_.clearBuffer();
        return;
    }
    if (event.key == TapKey::backspace) {
        matcher_.recordBackspace();
        return;
    }
    if (clearsBuffer(event.key)) {
        matcher_.clearBuffer();
        return;
    }
    if (event.textLength < 1) {
        return;
    }
    // Return is buffered as a line feed, a word boundary for the matcher.
    std::array<char16_t, TapKeyEvent::maxTextUnits> text = event.textUnits;
    for (int i = 0; i < event.textLength; ++i) {
        if (text[i] == u'\r') {
            text[i] = u'\n';
        }
    }
    matcher_.recordTypedText(QStringView(text.data(), event.textLength));
    if (auto match = matcher_.match()) {
        // The one moment worth a round trip: is the keyboard someone else's?
        if (secure && secure->isSecureInputActive()) {
            matcher_.clearBuffer();
            return;
        }
        beginExpansion(*match);
    }
}

void SnippetsModuleRuntime::handleButton(const TapButtonEvent& event)
{
    // Left and right clicks move the caret or open menus; the wheel (4 to 7) does neither.
    if (event.pressed && (event.button == 1 || event.button == 3)) {
        matcher_.clearBuffer();
    }
}

// ------------------------------------------------------------------ expansion

void SnippetsModuleRuntime::beginExpansion(const SnippetMatch& match)
{
    matcher_.clearBuffer();
    setExpanding(true);
    pendingMatch_ = match;
    // The clipboard is read while the 25 ms pass.
    expander_->prepare();
    expansionTimer_.start();
}

void SnippetsModuleRuntime::performAutoExpansion()
{
    std::optional<SnippetMatch> match = std::move(pendingMatch_);
    pendingMatch_.reset();
    if (!match || !isRunning_) {
        expander_->cancel();
        setExpanding(false);
        return;
    }
    const QString expansion = match->snippet.expansion;
    expander_->expand(match->backspaceCount, [this, expansion](const std::optional<QString>& clipboardText) {
        return expandWith(expansion, clipboardText);
    });
}

void SnippetsModuleRuntime::insertSnippetManually(const TextSnippet& snippet)
{
    picker_->dismiss();
    const QString expansion = snippet.expansion;
    if (!context_.permissionManager().isAccessibilityGranted()) {
        // Nothing can be pasted for the user: the text waits on the clipboard, made from
        // what the clipboard holds now, not from what was read last.
        readClipboardText([this, expansion] { context_.copyToClipboard(matcher_.expandTokens(expansion), true); });
        return;
    }
    setExpanding(true);
    expander_->insert([this, expansion](const std::optional<QString>& clipboardText) {
        return expandWith(expansion, clipboardText);
    });
}

QString SnippetsModuleRuntime::expandWith(const QString& expansion, const std::optional<QString>& clipboardText)
{
    // The matcher reads the clipboard's text from clipboardText_.
    const std::optional<QString> shown = std::exchange(clipboardText_, clipboardText);
    QString text = matcher_.expandTokens(expansion);
    clipboardText_ = shown;
    return text;
}

// ------------------------------------------------------------------ clipboard text

void SnippetsModuleRuntime::refreshClipboardText() { readClipboardText({}); }

void SnippetsModuleRuntime::followClipboardText(const QObject* viewer)
{
    clipboardFollowers_.insert(viewer);
    refreshClipboardText();
}

void SnippetsModuleRuntime::stopFollowingClipboardText(const QObject* viewer) { clipboardFollowers_.remove(viewer); }

bool SnippetsModuleRuntime::followsClipboardText() const
{
    return !clipboardFollowers_.isEmpty() || (paletteUsesClipboard_ && context_.isShowingCommandPalette());
}

void SnippetsModuleRuntime::readClipboardText(std::function<void()> then)
{
    Clipboard* clipboard = context_.platform().clipboard.get();
    if (!clipboard || clipboardTextCount_ == clipboard->changeCount()) {
        if (then) {
            then();
        }
        return;
    }
    const std::uint64_t count = clipboard->changeCount();
    // Someone may wait for it (an insertion); a new copy ends it, and is read in its turn.
    constexpr ClipboardReadTerms terms{ClipboardReadTerms::prompt().timeout, true};
    clipboard->read(
        &Clipboard::bestTextType, terms, this,
        [this, count, then = std::move(then)](ClipboardReadResult result) mutable {
            if (const auto* error = std::get_if<ClipboardReadError>(&result);
                error && *error == ClipboardReadError::replaced) {
                // The change that replaced it reads again for those who follow the text.
                if (then) {
                    readClipboardText(std::move(then));
                }
                return;
            }
            clipboardTextCount_ = count;
            std::optional<QString> text;
            if (const auto* contents = std::get_if<ClipboardContents>(&result)) {
                text = contents->text();
            }
            if (clipboardText_ != text) {
                clipboardText_ = text;
                emit clipboardTextChanged();
                if (paletteUsesClipboard_ && context_.isShowingCommandPalette()) {
                    emit commandPaletteItemsChanged();
                }
            }
            if (then) {
                then();
            }
        });
}

// ------------------------------------------------------------------ surfaces

void SnippetsModuleRuntime::triggerPrimaryAction()
{
    if (picker_->isVisible()) {
        picker_->dismiss();
        return;
    }
    // The file is read again beside the UI thread: the picker opens at once with the list
    // in memory, and a list changed on disk (an edit elsewhere) follows as soon as it is read.
    store_->refresh();
    store_->setSearchQuery(QString());
    refreshClipboardText();
    QPointer<SnippetsModuleRuntime> self(this);
    picker_->setContent(std::make_unique<SnippetPickerView>(
        *this,
        [self](const TextSnippet& snippet) {
            if (self) {
                self->insertSnippetManually(snippet);
            }
        },
        [self] {
            if (self) {
                self->picker_->dismiss();
            }
        }));
    picker_->showCentered(QSizeF(pickerWidth, pickerHeight), pickerVerticalRatio);
}

std::unique_ptr<QWidget> SnippetsModuleRuntime::makeSettingsView()
{
    return std::make_unique<SnippetsSettingsView>(*this);
}

QList<CommandPaletteItem> SnippetsModuleRuntime::commandPaletteItems(const QString& query)
{
    return commandPaletteRows(query).keptBy(PaletteMatcher(query.trimmed())).all();
}

CommandPaletteRowList SnippetsModuleRuntime::commandPaletteRows(const QString&)
{
    if (paletteUsesClipboard_) {
        refreshClipboardText(); // reads only when the clipboard changed since
    }
    CommandPaletteRowList rows;
    rows.append(pickerPaletteRow());
    // One row an enabled snippet, made only when the palette shows it: a store at its
    // limit holds some 50,000. Beside the UI thread, a subtitle is expanded with a copy of
    // what the clipboard token stands for now.
    const std::shared_ptr<const PaletteList<TextSnippet>> list = paletteList();
    const auto expander = std::make_shared<const SnippetMatcher>(
        SnippetMatcher::minimumCapacity, QLocale::c(), SnippetMatcher::DateProvider{},
        [clipboardText = clipboardText_] { return clipboardText; });
    QPointer<SnippetsModuleRuntime> self(this);
    rows.append(CommandPaletteRowList::Source{
        .count = list->count(),
        // The module's own filter: the query in the title or in the trigger.
        .keeps =
            [list](qsizetype k, const PaletteMatcher& query) {
                return query.isContainedIn(list->text(k, 0)) || query.isContainedIn(list->text(k, 1));
            },
        // The subtitle last: it is made for the asking.
        .found =
            [list, expander](qsizetype k, const PaletteMatcher& query) {
                return query.matches(list->text(k, 0)) || query.matches(list->text(k, 1)) || query.matches(u"snippet")
                    || query.matches(SnippetTexts::oneLine(SnippetTexts::head(*expander, list->item(k).expansion)));
            },
        .hasSubtitle = [list, expander](qsizetype k) { return SnippetTexts::hasHead(*expander, list->item(k).expansion); },
        .row = [self, list](qsizetype k) { return self ? self->paletteRow(list->item(k)) : CommandPaletteItem{}; },
        .prepare = [list] { list->prepare(); },
    });
    return rows;
}

std::shared_ptr<const PaletteList<TextSnippet>> SnippetsModuleRuntime::paletteList()
{
    const QList<TextSnippet> snippets = store_->snippets();
    return paletteList_.get(snippets.constData(), context_.localization().resolvedLanguage(), [&snippets] {
        return std::make_shared<const PaletteList<TextSnippet>>(
            snippets, [](const TextSnippet& snippet) { return snippet.isEnabled; }, 2,
            [](const TextSnippet& snippet, int field) {
                return PaletteText::asItStands(field == 0 ? snippet.title : snippet.trigger);
            });
    });
}

CommandPaletteItem SnippetsModuleRuntime::pickerPaletteRow()
{
    QPointer<SnippetsModuleRuntime> self(this);
    return CommandPaletteItem{
        .id = QStringLiteral("snippets.picker.open"),
        .title = context_.localization().string(QStringLiteral("module.snippets.palette.open")),
        .subtitle = context_.localization().plural(QStringLiteral("module.snippets.palette.enabled_triggers"),
                                                   store_->enabledCount()),
        .sfSymbol = QStringLiteral("text.badge.checkmark"),
        .moduleID = ModuleID::snippets,
        .badge = std::nullopt,
        .keywords = {QStringLiteral("snippets"), QStringLiteral("text"), QStringLiteral("expand"),
                     QStringLiteral("templates")},
        .action =
            [self] {
                if (self) {
                    self->triggerPrimaryAction();
                }
            },
    };
}

QString SnippetsModuleRuntime::paletteSubtitle(const TextSnippet& snippet) const
{
    return SnippetTexts::oneLine(SnippetTexts::head(matcher_, snippet.expansion));
}

CommandPaletteItem SnippetsModuleRuntime::paletteRow(const TextSnippet& snippet)
{
    QPointer<SnippetsModuleRuntime> self(this);
    return CommandPaletteItem{
        .id = QStringLiteral("snippets.item.") + snippet.id.toString(QUuid::WithoutBraces).toUpper(),
        .title = snippet.title,
        .subtitle = paletteSubtitle(snippet),
        .sfSymbol = QStringLiteral("text.insert"),
        .moduleID = ModuleID::snippets,
        .badge = snippet.trigger,
        .keywords = {snippet.trigger, QStringLiteral("snippet")},
        .action =
            [self, snippet] {
                if (self) {
                    self->insertSnippetManually(snippet);
                }
            },
        .userTitle = true,
        .userSubtitle = true,
    };
}

} // namespace qm
