# Text recognition: Tesseract (and the OpenMP runtime it is built with) are this
# module's alone.
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_link_libraries(${QM_MODULE_TARGET} PRIVATE PkgConfig::TESSERACT PkgConfig::ICU OpenMP::OpenMP_CXX)
