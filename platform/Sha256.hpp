#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace qm {

// The SHA-256 digest of bytes (32 bytes), through the system's libcrypto (loaded by its
// first use, not at start) where the processor's hashing instructions make it ten times
// faster than Qt's: some 20 ms for the 32 MiB of the largest image a copy brings. Without
// libcrypto, Qt's. Any thread.
namespace Sha256 {

QByteArray of(QByteArrayView bytes);

} // namespace Sha256
} // namespace qm
