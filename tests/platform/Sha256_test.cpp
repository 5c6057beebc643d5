#include "platform/Sha256.hpp"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace qm {
namespace {

// The system's digest gives what Qt's does, at every length around SHA-256's blocks and for
// one far past them; and the standard's own example.
TEST(Sha256, GivesTheDigestOfEveryLength)
{
    QByteArray bytes(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    for (const qsizetype length : {0, 1, 55, 56, 63, 64, 65, 1000, 3 * 1024 * 1024 + 7}) {
        const QByteArrayView part = QByteArrayView(bytes).first(length);
        EXPECT_EQ(Sha256::of(part), QCryptographicHash::hash(part, QCryptographicHash::Sha256)) << length;
    }
    EXPECT_EQ(Sha256::of("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
} // namespace qm
