#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace qm::bench {

// Everyday words of work, for the texts of the records a bench makes.
inline const QStringList& workWords()
{
    static const QStringList words =
        QString::fromLatin1(
            "meeting invoice tracking number password reset link address street berlin paris tokyo function return "
            "const class struct include template error warning build deploy release commit branch merge review ticket "
            "customer notes docs wiki calendar mail chat design budget roadmap report draft music photos travel")
            .split(u' ');
    return words;
}

// `count` words drawn from `vocabulary`, a space between each two.
inline QString randomWords(QRandomGenerator& random, const QStringList& vocabulary, int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += u' ';
        out += vocabulary[random.bounded(vocabulary.size())];
    }
    return out;
}

} // namespace qm::bench
