#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <bitset>
#include <memory>
#include <mutex>

namespace qm {

struct ClipboardItem;

// Which pairs of neighbouring characters a large text holds, ASCII letters folded: exact
// for pairs of ASCII characters, a filter (never a false "absent") for the others. A
// search asks it first, so that a large text without the query's pairs is never scanned.
class ClipboardTextDigest {
public:
    explicit ClipboardTextDigest(QStringView text);
    // False only when the text cannot contain `needle` (ASCII letters folded).
    bool mayContain(QStringView needle) const;

private:
    static std::size_t slot(char16_t a, char16_t b);
    std::bitset<65536> pairs_;
};

// Digests of the large texts of the history, made beside the UI thread and kept by
// content hash. A search uses a digest once it is there and scans the text meanwhile.
// Main thread only, except the digests themselves (immutable).
class ClipboardTextDigests final : public QObject {
    Q_OBJECT
public:
    // Texts shorter than this are scanned at once; a digest would not pay.
    static constexpr qsizetype minimumLength = 16 * 1024;

    explicit ClipboardTextDigests(QObject* parent = nullptr);
    ~ClipboardTextDigests() override;

    // Starts making the digests these items (the whole history in memory) lack, and
    // forgets those of texts no longer among them.
    void prepare(const QList<ClipboardItem>& items);
    // The digest of this content, when made.
    std::shared_ptr<const ClipboardTextDigest> find(const QString& contentHash) const;
    void waitForDone() { pool_.waitForDone(); }

private:
    mutable std::mutex mutex_;
    QHash<QString, std::shared_ptr<const ClipboardTextDigest>> digests_;
    QHash<QString, bool> pending_;
    QThreadPool pool_;
};

} // namespace qm
