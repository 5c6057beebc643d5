# Recording and export go through FFmpeg's libraries (libx264 for H.264), loaded on first
# use (FfmpegLibraries): the module sees their headers and does not link them. Tests that
# read clips themselves link PkgConfig::FFMPEG.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET GLOBAL libavcodec libavformat libavutil libswscale libavfilter)
find_package(Threads REQUIRED)
target_include_directories(${QM_MODULE_TARGET} SYSTEM PUBLIC ${FFMPEG_INCLUDE_DIRS})
target_compile_options(${QM_MODULE_TARGET} PUBLIC ${FFMPEG_CFLAGS_OTHER})
target_link_libraries(${QM_MODULE_TARGET} PUBLIC Threads::Threads)
