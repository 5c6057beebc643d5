/*
 * Opens the Tesseract library at run time and resolves the listed C functions into one table,
 * which loadTesseract() loads or reports on and tesseractFunctions() hands out afterwards.
 */
#include "app/Modules/Screenshot/TesseractLibrary.hpp"

#include "platform/SharedLibrary.hpp"

#include <tesseract/version.h>

namespace qm {

namespace {

#define QM_TESSERACT_STRINGIFY(text) #text
// The stringifying sits in a second macro because # does not expand its own argument: passed
// through here first, a TESSERACT_MAJOR_VERSION of 5 gives "libtesseract.so.5".
#define QM_TESSERACT_SONAME(major) "libtesseract.so." QM_TESSERACT_STRINGIFY(major)

std::optional<QString> loadTesseractLibrary(std::vector<SharedLibrary>& libraries, TesseractFunctions& f)
{
    const auto opened =
        SharedLibrary::openInto(libraries, QStringLiteral(QM_TESSERACT_SONAME(TESSERACT_MAJOR_VERSION)));
    if (const auto* problem = std::get_if<QString>(&opened))
        return *problem;
    SharedLibrary& library = *std::get<SharedLibrary*>(opened);
#define QM_TESSERACT_RESOLVE(name) library.resolve(f.name, #name);
    // Every listed function is asked for before error() is read once below, so a problem with one
    // of them fails the whole load.
    QM_TESSERACT_FUNCTIONS(QM_TESSERACT_RESOLVE)
#undef QM_TESSERACT_RESOLVE
    if (auto problem = library.error())
        return *problem;
    // Found in the OpenMP runtime Tesseract links, if it does.
    f.omp_set_max_active_levels = library.find<void(int)>("omp_set_max_active_levels");
    return std::nullopt;
}

LazyLibraryFunctions<TesseractFunctions>& tesseractLibrary()
{
    static LazyLibraryFunctions<TesseractFunctions> library(&loadTesseractLibrary);
    return library;
}

} // namespace

std::variant<const TesseractFunctions*, QString> loadTesseract() { return tesseractLibrary().load(); }

const TesseractFunctions& tesseractFunctions() { return tesseractLibrary().functions(); }

} // namespace qm
