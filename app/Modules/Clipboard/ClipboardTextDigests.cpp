/*
 * Boils large texts down to sets of neighbouring character pairs, so that a search can rule a text
 * out without scanning it. Preparation picks the texts on the caller's thread and builds their
 * digests on one worker; the mutex guards the finished and pending tables both sides use.
 */
#include "app/Modules/Clipboard/ClipboardTextDigests.hpp"

#include "core/Storage/ClipboardItem.hpp"

#include <QSet>

namespace qm {

namespace {

char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

} // namespace

// ASCII pairs get a slot each below 16384: "Ab" folds to 97 * 128 + 98 = 12514. Other pairs may
// collide, which can only turn an absent pair into a possible one.
std::size_t ClipboardTextDigest::slot(char16_t a, char16_t b)
{
    a = folded(a);
    b = folded(b);
    if (a < 128 && b < 128)
        return static_cast<std::size_t>(a) * 128 + b;
    // Everything else shares the rest of the table.
    const std::uint32_t mixed =
        (static_cast<std::uint32_t>(a) * 2654435761u) ^ (static_cast<std::uint32_t>(b) * 40503u);
    return 16384 + mixed % (65536 - 16384);
}

ClipboardTextDigest::ClipboardTextDigest(QStringView text)
{
    const char16_t* data = text.utf16();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        pairs_.set(slot(data[i], data[i + 1]));
}

// One missing pair settles the answer. A needle of fewer than two characters has no pair, so it
// always yields true.
bool ClipboardTextDigest::mayContain(QStringView needle) const
{
    const char16_t* data = needle.utf16();
    for (qsizetype i = 0; i + 1 < needle.size(); ++i)
        if (!pairs_.test(slot(data[i], data[i + 1])))
            return false;
    return true;
}

ClipboardTextDigests::ClipboardTextDigests(QObject* parent) : QObject(parent)
{
    pool_.setObjectName(QStringLiteral("Quillmoor clipboard digests"));
    pool_.setMaxThreadCount(1);
    // A thread only while there are texts to digest.
    pool_.setExpiryTimeout(0);
}

ClipboardTextDigests::~ClipboardTextDigests()
{
    // Queued jobs are dropped and the running one is awaited, since it writes to this object's
    // tables.
    pool_.clear();
    pool_.waitForDone();
}

void ClipboardTextDigests::prepare(const QList<ClipboardItem>& items)
{
    QList<std::pair<QString, QString>> wanted; // content hash, text
    {
        std::lock_guard lock(mutex_);
        // Only the texts still in the history keep theirs.
        QSet<QString> listed;
        for (const ClipboardItem& item : items)
            listed.insert(item.contentHash);
        digests_.removeIf([&](const auto& entry) { return !listed.contains(entry.key()); });
        for (const ClipboardItem& item : items) {
            if (!item.textContent || item.textContent->size() < minimumLength || digests_.contains(item.contentHash)
                || pending_.contains(item.contentHash))
                continue;
            // Marked before the job starts, so a repeated hash or another call doesn't queue the
            // same text twice.
            pending_.insert(item.contentHash, true);
            wanted.append({item.contentHash, *item.textContent});
        }
    }
    if (wanted.isEmpty())
        return;
    pool_.start([this, wanted] {
        for (const auto& [hash, text] : wanted) {
            // Built outside the lock, so lookups don't wait for a long text.
            auto digest = std::make_shared<const ClipboardTextDigest>(text);
            std::lock_guard lock(mutex_);
            digests_.insert(hash, std::move(digest));
            pending_.remove(hash);
        }
    });
}

std::shared_ptr<const ClipboardTextDigest> ClipboardTextDigests::find(const QString& contentHash) const
{
    std::lock_guard lock(mutex_);
    // Null when not made yet; a digest handed out outlives its removal from the table.
    return digests_.value(contentHash);
}

} // namespace qm
