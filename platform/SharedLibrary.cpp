/*
 * Owns a dlopen handle and closes it when the owner goes, so functions taken from a library must
 * not be called after that. Failures come back as text for the user: open() reports a library that
 * will not load, and error() lists the names resolve() could not find.
 */
#include "platform/SharedLibrary.hpp"

#include <dlfcn.h>
#include <utility>

namespace qm {

std::variant<SharedLibrary, QString> SharedLibrary::open(const QString& fileName)
{
    // Local: one library's symbols never stand in for another's.
    void* handle = dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() clears its message when read, so it is called once, before any other dl call
        // can replace it.
        const char* reason = dlerror();
        return QStringLiteral("%1 cannot be loaded (%2). Is its package installed?")
            .arg(fileName, reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason"));
    }
    return SharedLibrary(handle, fileName);
}

std::variant<SharedLibrary*, QString> SharedLibrary::openInto(std::vector<SharedLibrary>& libraries,
                                                              const QString& fileName)
{
    auto opened = open(fileName);
    if (auto* problem = std::get_if<QString>(&opened))
        return std::move(*problem);
    // The address is inside the vector: a later openInto() may reallocate it and leave this
    // pointer dangling, so finish resolving from one library before opening the next.
    return &libraries.emplace_back(std::move(std::get<SharedLibrary>(opened)));
}

SharedLibrary::SharedLibrary(void* handle, QString fileName) : handle_(handle), fileName_(std::move(fileName)) { }

// Emptying the source's handle keeps its destructor from closing the library, which matters each
// time a vector of libraries grows.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
    , fileName_(std::move(other.fileName_))
    , missing_(std::move(other.missing_))
{ }

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    // Without this test, a self-move would close the library and then keep the dead handle.
    if (this != &other) {
        if (handle_)
            dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        fileName_ = std::move(other.fileName_);
        missing_ = std::move(other.missing_);
    }
    return *this;
}

SharedLibrary::~SharedLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* SharedLibrary::address(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::optional<QString> SharedLibrary::error() const
{
    if (missing_.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1 lacks %2: a version this program was not built for.")
        .arg(fileName_, missing_.join(QStringLiteral(", ")));
}

} // namespace qm
