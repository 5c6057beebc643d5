// Random query bytes against a small clipboard history: the search must never fail and
// must give exactly the rows that plain substring matching gives, in the same order,
// whichever way (trigram index or scan) it takes to find them.

#include "core/Storage/ClipboardDB.hpp"
#include "tests/core/clipboarddb/ClipboardSearchOracle.hpp"

#include <QRandomGenerator>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace qm;

namespace {

// The database under test and the plain matcher it is compared with. The oracle is optional
// because it can only be built once the rows have been inserted and read back.
struct History {
    std::unique_ptr<ClipboardDB> db;
    std::optional<clipboardtest::SearchOracle> oracle;
};

History makeHistory()
{
    auto opened = ClipboardDB::open(std::nullopt, true, std::nullopt);
    if (!opened.ok())
        std::abort();
    History history{std::move(*opened), {}};
    // Includes characters that pattern or index queries may treat specially (%, _, backslash,
    // quotes), letters beyond ASCII with case forms, and text outside the basic plane.
    const QStringList words = {QStringLiteral("alpha"),  QStringLiteral("Beta"),      QStringLiteral("50%"),
                               QStringLiteral("a_b"),    QStringLiteral("C:\\dir"),   QStringLiteral("\"q\""),
                               QStringLiteral("straße"), QStringLiteral("ÉCOLE"),     QStringLiteral("日本語"),
                               QStringLiteral("😀"),      QStringLiteral("tab\there"), QStringLiteral("line\nbreak"),
                               QStringLiteral("a/b")};
    // A fixed seed gives the same choices in each process, so a failing query can be replayed.
    QRandomGenerator random(99);
    for (int i = 0; i < 300; ++i) {
        ClipboardDB::NewItem item;
        // 0 makes a file item, 1 a colour, and 2 to 9 a text, so about eight in ten are texts.
        const int roll = random.bounded(10);
        if (roll == 0) {
            item.kind = ClipboardItemKind::files;
            item.fileURLs = {QUrl::fromLocalFile(QStringLiteral("/home/u/%1/%2 %3.txt")
                                                     .arg(words[random.bounded(words.size())])
                                                     .arg(words[random.bounded(words.size())])
                                                     .arg(i))};
        } else if (roll == 1) {
            item.kind = ClipboardItemKind::color;
            // Padded to six hex digits: 255 gives #0000ff.
            item.text = item.colorHex = QStringLiteral("#%1").arg(random.bounded(0x1000000), 6, 16, QChar(u'0'));
        } else {
            // Every text item starts with "common", so that query has far more matches than the
            // small limit lets through.
            QStringList text = {QStringLiteral("common")};
            for (int w = random.bounded(1, 6); w > 0; --w)
                text.push_back(words[random.bounded(words.size())]);
            item.text = text.join(u' ');
        }
        if (random.bounded(5) == 0)
            item.sourceAppBundleID = QStringLiteral("org.app.%1").arg(random.bounded(9));
        // Only 200 different seconds for 300 items, so some share a time and the order among
        // equals is tested too.
        item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + random.bounded(200) * 1000, Qt::UTC);
        item.isPinned = random.bounded(25) == 0;
        if (!history.db->insert(item).ok())
            std::abort();
    }
    // The limit is far above the 300 inserts. The oracle gets the rows as the database returns
    // them, so both sides compare the same stored values.
    auto all = history.db->fetchAll(1'000'000, 0, true);
    if (!all.ok())
        std::abort();
    history.oracle.emplace(*all);
    return history;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static History history = makeHistory();
    const QString query = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // 5 cuts a long result short, while 1000 exceeds the number of items and cuts nothing.
    for (std::int64_t limit : {5, 1000}) {
        auto found = history.db->search(query, limit);
        if (!found.ok()) {
            std::fprintf(stderr, "search failed: %s\n", qPrintable(found.error().message));
            std::abort();
        }
        if (*found != history.oracle->search(query, limit)) {
            std::fprintf(stderr, "search differs from plain matching for limit %lld\n", static_cast<long long>(limit));
            std::abort();
        }
    }
    return 0;
}
