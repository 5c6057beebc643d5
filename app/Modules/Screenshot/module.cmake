# Text recognition: Tesseract is this module's alone, loaded by the first recognition
# (TesseractLibrary): the module sees its headers and does not link it.
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
target_include_directories(${QM_MODULE_TARGET} SYSTEM PRIVATE ${TESSERACT_INCLUDE_DIRS})
target_compile_options(${QM_MODULE_TARGET} PRIVATE ${TESSERACT_CFLAGS_OTHER})
target_link_libraries(${QM_MODULE_TARGET} PRIVATE PkgConfig::ICU)
