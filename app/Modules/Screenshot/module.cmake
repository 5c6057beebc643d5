# Text recognition: Tesseract (and the OpenMP runtime it is built with) are this
# module's alone. Only OpenMP's runtime: its compile flag would also keep the module from
# sharing the precompiled headers.
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_link_libraries(${QM_MODULE_TARGET} PRIVATE PkgConfig::TESSERACT PkgConfig::ICU ${OpenMP_CXX_LIBRARIES})
