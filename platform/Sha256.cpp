/*
 * Hashes with libcrypto when it can be loaded and used, else with Qt; the digest is the same
 * either way. Each call asks crypto() for the function table, and a failure at any point falls
 * through to the Qt line at the end.
 */
#include "platform/Sha256.hpp"

#include "platform/SharedLibrary.hpp"

#include <QCryptographicHash>
#include <cstddef>

// OpenSSL's digest type, known here only by its address.
struct evp_md_st;

namespace qm {

namespace {

// The signatures must match OpenSSL's: the addresses are cast to these types with nothing to check
// them.
struct CryptoFunctions {
    const evp_md_st* (*EVP_sha256)() = nullptr;
    int (*EVP_Digest)(const void* data, std::size_t count, unsigned char* digest, unsigned int* size,
                      const evp_md_st* type, void* engine) = nullptr;
};

std::optional<QString> loadCrypto(std::vector<SharedLibrary>& libraries, CryptoFunctions& f)
{
    const auto opened = SharedLibrary::openInto(libraries, QStringLiteral("libcrypto.so.3"));
    if (const auto* problem = std::get_if<QString>(&opened))
        return *problem;
    // The pointer leads into the vector, so it holds only until another library is added there.
    SharedLibrary& library = *std::get<SharedLibrary*>(opened);
    library.resolve(f.EVP_sha256, "EVP_sha256");
    library.resolve(f.EVP_Digest, "EVP_Digest");
    return library.error();
}

const CryptoFunctions* crypto()
{
    static LazyLibraryFunctions<CryptoFunctions> library(&loadCrypto);
    const auto loaded = library.load();
    const auto* functions = std::get_if<const CryptoFunctions*>(&loaded);
    // The reason for a failed load is dropped here, because the caller has Qt to fall back on.
    return functions ? *functions : nullptr;
}

} // namespace

QByteArray Sha256::of(QByteArrayView bytes)
{
    if (const CryptoFunctions* f = crypto()) {
        QByteArray digest(32, Qt::Uninitialized);
        unsigned int size = 0;
        // The buffer starts uninitialised, so it is returned only once the call reports success
        // and exactly 32 bytes written.
        if (const evp_md_st* sha256 = f->EVP_sha256(); sha256
            && f->EVP_Digest(bytes.data(), static_cast<std::size_t>(bytes.size()),
                             reinterpret_cast<unsigned char*>(digest.data()), &size, sha256, nullptr)
                == 1
            && size == 32)
            return digest;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace qm
