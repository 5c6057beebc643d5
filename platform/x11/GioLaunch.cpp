#include "platform/x11/GioLaunch.hpp"

#include <gio/gdesktopappinfo.h>
#include <memory>

namespace qm::gio {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

LaunchResult failure(LaunchResult::Status status, GError* raw)
{
    const Error error(raw);
    return {status, error ? error->message : "unknown error"};
}

} // namespace

LaunchResult launchDesktopFile(const std::string& path)
{
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(g_desktop_app_info_new_from_filename(path.c_str()));
    if (!info)
        return {LaunchResult::Status::unusable, "the desktop entry cannot be started"};
    GError* error = nullptr;
    if (!g_app_info_launch_uris(G_APP_INFO(info.get()), nullptr, nullptr, &error))
        return failure(LaunchResult::Status::failed, error);
    return {};
}

LaunchResult startProgram(const std::string& path, const std::string& folder)
{
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(folder.c_str(), argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error))
        return failure(LaunchResult::Status::failed, error);
    return {};
}

LaunchResult openURI(const std::string& uri)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return {};
    return failure(LaunchResult::Status::failed, error);
}

} // namespace qm::gio
