#include "platform/x11/GioLaunch.hpp"

// GLib's headers before any of Qt's, which defines "signals".
#include <gio/gdesktopappinfo.h>

#include "platform/SharedLibrary.hpp"

#include <memory>

namespace qm::gio {

namespace {

// GIO and what it needs (GObject, libmount, SELinux...) are loaded by the first launch.
struct Functions {
    decltype(&g_desktop_app_info_new_from_filename) newFromFilename = nullptr;
    decltype(&g_app_info_launch_uris) launchUris = nullptr;
    decltype(&g_app_info_launch_default_for_uri) launchDefaultForUri = nullptr;
    decltype(&g_spawn_async) spawnAsync = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
};

std::optional<QString> loadGio(std::vector<SharedLibrary>& libraries, Functions& f)
{
    const auto opened = SharedLibrary::openInto(libraries, QStringLiteral("libgio-2.0.so.0"));
    if (const auto* problem = std::get_if<QString>(&opened))
        return *problem;
    SharedLibrary& gio = *std::get<SharedLibrary*>(opened);
    gio.resolve(f.newFromFilename, "g_desktop_app_info_new_from_filename");
    gio.resolve(f.launchUris, "g_app_info_launch_uris");
    gio.resolve(f.launchDefaultForUri, "g_app_info_launch_default_for_uri");
    gio.resolve(f.spawnAsync, "g_spawn_async");
    gio.resolve(f.objectUnref, "g_object_unref");
    gio.resolve(f.errorFree, "g_error_free");
    return gio.error();
}

// The functions, or nothing with `unloaded` saying why.
const Functions* gioFunctions(LaunchResult& unloaded)
{
    static LazyLibraryFunctions<Functions> library(&loadGio);
    const auto loaded = library.load();
    if (const auto* problem = std::get_if<QString>(&loaded)) {
        unloaded = {LaunchResult::Status::failed, problem->toStdString()};
        return nullptr;
    }
    return std::get<const Functions*>(loaded);
}

LaunchResult failure(const Functions& f, LaunchResult::Status status, GError* error)
{
    // Without GLib's own words the caller says only that it failed.
    LaunchResult result{status, error ? error->message : std::string()};
    if (error)
        f.errorFree(error);
    return result;
}

} // namespace

LaunchResult launchDesktopFile(const std::string& path)
{
    LaunchResult unloaded;
    const Functions* f = gioFunctions(unloaded);
    if (!f)
        return unloaded;
    const auto unref = [f](GDesktopAppInfo* info) { f->objectUnref(info); };
    const std::unique_ptr<GDesktopAppInfo, decltype(unref)> info(f->newFromFilename(path.c_str()), unref);
    if (!info)
        return {LaunchResult::Status::unusable, {}};
    GError* error = nullptr;
    // A desktop entry's info is a GAppInfo (G_APP_INFO without its type check).
    if (!f->launchUris(reinterpret_cast<GAppInfo*>(info.get()), nullptr, nullptr, &error))
        return failure(*f, LaunchResult::Status::failed, error);
    return {};
}

LaunchResult startProgram(const std::string& path, const std::vector<std::string>& arguments,
                          const std::string& folder)
{
    LaunchResult unloaded;
    const Functions* f = gioFunctions(unloaded);
    if (!f)
        return unloaded;
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    GPid pid = 0;
    // Without DO_NOT_REAP GLib starts it from an intermediate child: the pid is the
    // program's own, reaped by whoever takes orphans.
    if (!f->spawnAsync(folder.c_str(), argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &pid, &error))
        return failure(*f, LaunchResult::Status::failed, error);
    LaunchResult started;
    started.pid = pid;
    return started;
}

LaunchResult openURI(const std::string& uri)
{
    LaunchResult unloaded;
    const Functions* f = gioFunctions(unloaded);
    if (!f)
        return unloaded;
    GError* error = nullptr;
    if (f->launchDefaultForUri(uri.c_str(), nullptr, &error))
        return {};
    return failure(*f, LaunchResult::Status::failed, error);
}

} // namespace qm::gio
