#pragma once

#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/SnippetMatch.hpp"
#include "core/Engines/SnippetTriggerIndex.hpp"
#include "core/Storage/TextSnippet.hpp"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// Remembers the last characters typed anywhere and tells whether they end with the
// trigger of an enabled snippet standing at a word boundary. Shared by reference; one
// lock guards the buffer and the snippet list, so keys may arrive from any thread.
//
// Recording a key and matching do not allocate: the ring is allocated once and the
// triggers are indexed when the snippet list is set, not on every key.
class SnippetMatcher {
public:
    using DateProvider = std::function<QDateTime()>;
    using ClipboardProvider = std::function<std::optional<QString>()>;

    static constexpr int minimumCapacity = 8;
    static constexpr QLatin1StringView clipboardToken{"{{clipboard}}"};

    // A capacity below 9 becomes 8. Without a date provider the system clock is used;
    // without a clipboard provider "{{clipboard}}" expands to nothing.
    explicit SnippetMatcher(int capacity, QLocale locale = QLocale::c(), DateProvider dateProvider = {},
                            ClipboardProvider clipboardProvider = {});
    SnippetMatcher(const SnippetMatcher&) = delete;
    SnippetMatcher& operator=(const SnippetMatcher&) = delete;

    int capacity() const { return m_capacity; }

    // One user-perceived character (as typed); an empty view is ignored.
    void recordCharacter(QStringView character);
    // Each user-perceived character of the text, in order, under one hold of the lock.
    void recordString(QStringView text);
    // What one key typed. A text that continues the newest character (a combining mark,
    // a skin-tone modifier, what a joiner joins) becomes part of it, as it does on the
    // screen; the rest is recorded character by character.
    void recordTypedText(QStringView text);
    // Removes the newest character; one overwritten earlier does not come back.
    void recordBackspace();
    void clearBuffer();
    // The buffered characters, oldest first.
    QString bufferSnapshot() const;

    // Only enabled snippets with a non-empty trigger take part; among triggers that end
    // the buffer the longest wins, equally long ones in list order. Indexed in the memory
    // of the index it replaced the time before, one list at a time; keys recorded and
    // matched meanwhile, from any thread, use the list before.
    void setSnippets(QList<TextSnippet> snippets);
    // The snippet whose trigger ends what was typed, at a word boundary. Never changes
    // the buffer.
    std::optional<SnippetMatch> match() const;

    // "{{date}}" (yyyy-MM-dd), then "{{time}}" (HH:mm), both in the local time zone, then
    // "{{clipboard}}". Tokens are case-sensitive; text brought in by the clipboard is
    // not expanded again.
    QString expandTokens(const QString& text) const;
    // The first `length` units of expandTokens(text) (all of it when shorter), made from
    // only as much of `text` as they come from: a preview of a long text costs its length.
    QString expandTokensHead(QStringView text, qsizetype length) const;

private:
    struct Step {
        std::uint32_t node;
        int depth;
    };

    void appendLocked(QStringView character);
    void storeLocked(std::u16string& slot, QStringView character);
    // The character `back` places before the newest one (0 = newest).
    const std::u16string& fromNewest(int back) const;
    bool atBoundary(int triggerLength) const;
    // Appends what `text` expands to until `out` holds `length` units (or more).
    void appendExpanded(QString& out, QStringView text, qsizetype length) const;

    const int m_capacity;
    const QLocale m_locale;
    const DateProvider m_dateProvider;
    const ClipboardProvider m_clipboardProvider;

    mutable std::mutex m_lock;
    std::vector<std::u16string> m_ring; // an empty string is an empty slot
    int m_head = 0;
    int m_count = 0;
    GraphemeScanner m_scanner;
    QList<TextSnippet> m_snippets;
    SnippetTriggerIndex m_index;
    // The index before the current one, rebuilt by the next setSnippets under its own lock.
    std::mutex m_buildLock;
    GraphemeScanner m_buildScanner;
    SnippetTriggerIndex m_spare;
    mutable std::vector<Step> m_path; // scratch for match(), sized to the capacity
};

} // namespace qm
