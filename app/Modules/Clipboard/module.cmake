# zlib unpacks a copied PNG's image data to see that it holds the picture its header
# declares; the tests and benches that make such pictures use it too.
find_package(ZLIB REQUIRED)
target_link_libraries(${QM_MODULE_TARGET} PUBLIC ZLIB::ZLIB)
