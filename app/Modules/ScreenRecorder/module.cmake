# Recording and export go through FFmpeg's libraries (libx264 for H.264).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale libavfilter)
find_package(Threads REQUIRED)
target_link_libraries(${QM_MODULE_TARGET} PUBLIC PkgConfig::FFMPEG Threads::Threads)
