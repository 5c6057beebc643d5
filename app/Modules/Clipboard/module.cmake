# zlib unpacks a copied PNG's image data to see that it holds the picture its header declares.
find_package(ZLIB REQUIRED)
target_link_libraries(${QM_MODULE_TARGET} PRIVATE ZLIB::ZLIB)
