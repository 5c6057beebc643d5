#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace qm {

// Tesseract's Chinese models each write their own script: with the traditional model
// first, 合计 comes out as 合計, and the other way round. For a line of Chinese this
// renders its traditional and simplified readings and keeps the one that looks like the
// line on the screen. Used on the recognition thread only.
class ChineseScriptChooser {
public:
    ChineseScriptChooser();
    ~ChineseScriptChooser();
    ChineseScriptChooser(const ChineseScriptChooser&) = delete;
    ChineseScriptChooser& operator=(const ChineseScriptChooser&) = delete;

    // `line` as read, `picture` the line's part of the recognised image (dark on white).
    // A reading must look clearly more alike to replace Tesseract's.
    QString choose(const QString& line, const QImage& picture) const;
    // How alike a text rendered at the picture's ink height is to the picture, -1 to 1.
    static double likeness(const QString& text, const QImage& picture);

private:
    struct Transliterators;
    std::unique_ptr<Transliterators> transliterators_;
};

} // namespace qm
