#include "platform/HttpGet.hpp"

#include "platform/SharedLibrary.hpp"

namespace qm::HttpGet {

namespace {

struct Functions {
    StartFunction start = nullptr;
};

std::optional<QString> loadNetworkLibrary(std::vector<SharedLibrary>& libraries, Functions& functions)
{
    auto opened = SharedLibrary::open(QString::fromLatin1(libraryName));
    if (auto* problem = std::get_if<QString>(&opened))
        return *problem;
    libraries.push_back(std::move(std::get<SharedLibrary>(opened)));
    libraries.back().resolve(functions.start, startSymbol);
    return libraries.back().error();
}

LazyLibraryFunctions<Functions>& networkLibrary()
{
    static LazyLibraryFunctions<Functions> library(&loadNetworkLibrary);
    return library;
}

} // namespace

std::variant<std::unique_ptr<QObject>, QString> start(Request request, std::function<void(Result)> done)
{
    const auto loaded = networkLibrary().load();
    if (const auto* problem = std::get_if<QString>(&loaded))
        return *problem;
    return std::unique_ptr<QObject>(std::get<const Functions*>(loaded)->start(request, std::move(done)));
}

} // namespace qm::HttpGet
