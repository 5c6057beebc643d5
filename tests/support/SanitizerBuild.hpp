#pragma once

// Whether this is the address-sanitizer build (GCC says so by a macro, clang by a feature).
#if defined(__SANITIZE_ADDRESS__)
#define QM_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_SANITIZED_BUILD 1
#endif
#endif

namespace qm::test {

// A sanitizer build runs several times slower: a time bound that tells a fault by orders of
// magnitude allows for it.
#if defined(QM_SANITIZED_BUILD)
inline constexpr int sanitizerSlowdown = 4;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

} // namespace qm::test
