/*
 * Opens five FFmpeg libraries at run time and fills one table with their functions. loadFfmpeg()
 * gives the table or the text of what went wrong, ffmpeg() the table itself, and both go through
 * the same static loader.
 */
#include "app/Modules/ScreenRecorder/FfmpegLibraries.hpp"

#include "platform/SharedLibrary.hpp"

namespace qm {

namespace {

// The major version comes from the FFmpeg headers compiled against, since the binary interface may
// change between majors: avutil with major 59 gives "libavutil.so.59".
#define QM_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

std::optional<QString> loadFfmpegLibraries(std::vector<SharedLibrary>& libraries, FfmpegFunctions& f)
{
    // Each before those that need it.
    for (const char* name :
         {QM_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), QM_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
          QM_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), QM_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
          QM_FFMPEG_SONAME(avfilter, LIBAVFILTER_VERSION_MAJOR)}) {
        const auto opened = SharedLibrary::openInto(libraries, QString::fromLatin1(name));
        if (const auto* problem = std::get_if<QString>(&opened))
            return *problem;
    }
// Used once per function in the lists below: the name serves both as the table's field and as the
// symbol to look up.
#define QM_FFMPEG_RESOLVE(name) library.resolve(f.name, #name);
    {
        // The indices follow the order of the names above; both have to change together.
        SharedLibrary& library = libraries[0];
        QM_FFMPEG_AVUTIL_FUNCTIONS(QM_FFMPEG_RESOLVE)
    }
    {
        SharedLibrary& library = libraries[1];
        QM_FFMPEG_SWSCALE_FUNCTIONS(QM_FFMPEG_RESOLVE)
    }
    {
        SharedLibrary& library = libraries[2];
        QM_FFMPEG_AVCODEC_FUNCTIONS(QM_FFMPEG_RESOLVE)
    }
    {
        SharedLibrary& library = libraries[3];
        QM_FFMPEG_AVFORMAT_FUNCTIONS(QM_FFMPEG_RESOLVE)
    }
    {
        SharedLibrary& library = libraries[4];
        QM_FFMPEG_AVFILTER_FUNCTIONS(QM_FFMPEG_RESOLVE)
    }
#undef QM_FFMPEG_RESOLVE
    // Checked before the first call through the table, as the lookups above report nothing
    // themselves.
    for (const SharedLibrary& library : libraries)
        if (auto problem = library.error())
            return *problem;
    // FFmpeg's own chatter stays off the program's standard error.
    f.av_log_set_level(AV_LOG_ERROR);
    return std::nullopt;
}

LazyLibraryFunctions<FfmpegFunctions>& ffmpegLibraries()
{
    static LazyLibraryFunctions<FfmpegFunctions> libraries(&loadFfmpegLibraries);
    return libraries;
}

} // namespace

std::variant<const FfmpegFunctions*, QString> loadFfmpeg() { return ffmpegLibraries().load(); }

const FfmpegFunctions& ffmpeg() { return ffmpegLibraries().functions(); }

} // namespace qm
