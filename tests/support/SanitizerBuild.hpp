#pragma once

namespace qm::test {

// A sanitizer build runs several times slower: a time bound that tells a fault by orders of
// magnitude allows for it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitizerSlowdown = 4;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

} // namespace qm::test
