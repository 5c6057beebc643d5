#pragma once

#include <QStringView>
#include <memory>

struct UBreakIterator;

namespace qm {

// Splits text into user-perceived characters (extended grapheme clusters) without
// allocating. Holds one ICU break iterator: an instance is not for concurrent use.
class GraphemeScanner {
public:
    GraphemeScanner();
    ~GraphemeScanner();
    GraphemeScanner(const GraphemeScanner&) = delete;
    GraphemeScanner& operator=(const GraphemeScanner&) = delete;

    // Calls visit(QStringView character) for each character in order.
    template <typename Visit> void forEach(QStringView text, Visit&& visit)
    {
        if (isSimple(text)) {
            for (qsizetype i = 0; i < text.size(); ++i)
                visit(text.sliced(i, 1));
            return;
        }
        begin(text);
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = next(text, start);
            if (end <= start)
                break;
            visit(text.sliced(start, end - start));
            start = end;
        }
    }

    qsizetype count(QStringView text);

private:
    // ASCII without a carriage return: every unit is one character.
    static bool isSimple(QStringView text);
    void begin(QStringView text);
    // The end of the character that starts at `start`; -1 after the last one.
    qsizetype next(QStringView text, qsizetype start);

    struct Closer {
        void operator()(UBreakIterator* iterator) const;
    };
    std::unique_ptr<UBreakIterator, Closer> m_iterator;
    bool m_iteratorReady = false;
};

} // namespace qm
