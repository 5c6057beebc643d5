#pragma once

#include <QString>
#include <variant>

#include <tesseract/capi.h>

// Every function of Tesseract's C interface the recognizer calls.
#define QM_TESSERACT_FUNCTIONS(F) \
    F(TessBaseAPICreate) \
    F(TessBaseAPIDelete) \
    F(TessBaseAPIInit2) \
    F(TessBaseAPIEnd) \
    F(TessBaseAPIClear) \
    F(TessBaseAPISetImage) \
    F(TessBaseAPISetSourceResolution) \
    F(TessBaseAPISetPageSegMode) \
    F(TessBaseAPIRecognize) \
    F(TessBaseAPIGetUTF8Text) \
    F(TessBaseAPIGetIterator) \
    F(TessDeleteText) \
    F(TessMonitorCreate) \
    F(TessMonitorDelete) \
    F(TessMonitorSetCancelFunc) \
    F(TessMonitorSetCancelThis) \
    F(TessResultIteratorDelete) \
    F(TessResultIteratorNext) \
    F(TessResultIteratorGetUTF8Text) \
    F(TessResultIteratorConfidence) \
    F(TessResultIteratorGetPageIteratorConst) \
    F(TessPageIteratorBoundingBox)

namespace qm {

// Tesseract (with Leptonica and its other libraries), loaded by the first recognition,
// not at start.
struct TesseractFunctions {
#define QM_TESSERACT_SLOT(name) decltype(&::name) name = nullptr;
    QM_TESSERACT_FUNCTIONS(QM_TESSERACT_SLOT)
#undef QM_TESSERACT_SLOT
    // OpenMP's, when Tesseract is built with it.
    void (*omp_set_max_active_levels)(int) = nullptr;
};

// Loads the library once; the functions, or why they cannot be had (a later call tries
// again).
std::variant<const TesseractFunctions*, QString> loadTesseract();

// The loaded functions: only after loadTesseract() succeeded.
const TesseractFunctions& tesseractFunctions();

} // namespace qm
