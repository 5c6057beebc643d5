/*
 * Checks the annotation session model, its static drawing function and the block mosaic on small
 * in-memory images, with no editor or capture backend involved. Shapes go into the model in image
 * points and come out through renderFinalImage() at the pixels of the base image, so the render
 * tests use a capture of two pixels per point to expose any mix-up of the two units. History,
 * stamp numbers and pending text are checked through the model's own calls, where the order of
 * commit, undo and redo decides the result. The drawing function is also called directly with a
 * painter, which then has to bring its own scale.
 */
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/BlockMosaic.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Vertical stripes one pixel wide: any pixel that survives a redaction shows.
QImage stripes(QSize size)
{
    // Even columns are 10 and odd columns 250, so an even mix of the two averages 130, a value
    // that neither stripe has.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, x % 2 ? qRgb(250, 250, 250) : qRgb(10, 10, 10));
        }
    }
    return image;
}

// RGB32 is kept for each image from here, because QImage comparison also looks at the format and
// the arrow test compares two of these images directly.
QImage plain(QSize size, QColor colour = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Only the number varies. Centre and radius stay fixed, so the history tests depend on nothing but
// numbering.
StampShape stamp(std::int64_t number) { return StampShape{{10, 10}, number, Qt::red, 12}; }

TEST(AnnotationTool, RawValuesLabelsAndSymbols)
{
    QStringList raw;
    // Goes through the tools in their declared order, so the list comparison below fixes the order
    // as well as the spelling, and each raw value must lead back to the tool it came from.
    for (AnnotationTool tool : AnnotationTools::allCases()) {
        raw << AnnotationTools::rawValue(tool);
        EXPECT_EQ(AnnotationTools::fromRawValue(AnnotationTools::rawValue(tool)), tool);
    }
    EXPECT_EQ(raw, (QStringList{"rectangle", "ellipse", "arrow", "freehand", "mosaic", "text", "stamp"}));
    // Lookup goes by raw value and not by label. "Pen" is the English label of freehand, so it
    // must find nothing.
    EXPECT_EQ(AnnotationTools::fromRawValue(QStringLiteral("Pen")), std::nullopt) << "the pen's raw value is freehand";
    const LocalizationManager english(AppLanguage::en);
    EXPECT_EQ(AnnotationTools::label(AnnotationTool::freehand, english), QStringLiteral("Pen"));
    EXPECT_EQ(AnnotationTools::label(AnnotationTool::mosaic, english), QStringLiteral("Redact"));
    EXPECT_EQ(AnnotationTools::sfSymbol(AnnotationTool::mosaic), QStringLiteral("eye.slash"));

    QStringList ids;
    for (const AnnotationColorOption& option : AnnotationColorOption::palette()) {
        ids << option.id;
    }
    // The order matters to other tests, which pick colours by index: palette()[0] is crimson and
    // palette()[2] is slate.
    EXPECT_EQ(ids, (QStringList{"crimson", "champagne", "slate", "sage", "obsidian", "ivory"}));
}

// These defaults are the starting point the other tests build on, such as the width of 3 that a
// later test sets again to prove that nothing is signalled.
TEST(AnnotationModel, StartsWithRectangleCrimsonWidthThreeAndNothingElse)
{
    AnnotationSessionModel model(plain({40, 30}), {40, 30});
    EXPECT_EQ(model.selectedTool(), AnnotationTool::rectangle);
    EXPECT_EQ(model.selectedColor().id, QStringLiteral("crimson"));
    EXPECT_EQ(model.strokeWidth(), 3);
    EXPECT_TRUE(model.shapes().isEmpty());
    EXPECT_FALSE(model.activeDraft());
    EXPECT_TRUE(model.redoStack().isEmpty());
    EXPECT_EQ(model.nextStampNumber(), 1);
    EXPECT_FALSE(model.pendingTextPoint());
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.canRedo());
}

TEST(AnnotationModel, HistoryAndStampNumbers)
{
    AnnotationSessionModel model(plain({40, 30}), {40, 30});
    // Both calls meet an empty history here and must return without adding a shape.
    model.undo();
    model.redo();
    EXPECT_TRUE(model.shapes().isEmpty()) << "nothing to undo or redo changes nothing";

    const RectangleShape a{{1, 1, 5, 5}, Qt::red, 2};
    const EllipseShape b{{2, 2, 5, 5}, Qt::red, 2};
    const ArrowShape c{{0, 0}, {9, 9}, Qt::red, 2};
    // After a, b and undo the history holds a, with b waiting for redo. Committing c gives a, c
    // and drops b, so the redo below finds nothing and the size stays 2.
    model.commitShape(a);
    model.commitShape(b);
    model.undo();
    model.commitShape(c);
    EXPECT_EQ(model.shapes(), (QList<AnnotationShape>{a, c}));
    EXPECT_TRUE(model.redoStack().isEmpty()) << "a commit empties redo";
    model.redo();
    EXPECT_EQ(model.shapes().size(), 2);

    AnnotationSessionModel stamps(plain({40, 30}), {40, 30});
    for (int n : {1, 2, 3}) {
        stamps.commitShape(stamp(n));
    }
    // Undo leaves stamps 1 and 2, so the next number is 3. Redo brings 3 back and the next is 4.
    // Three more undos empty the history and numbering starts again at 1.
    stamps.undo();
    EXPECT_EQ(stamps.nextStampNumber(), 3);
    stamps.redo();
    EXPECT_EQ(stamps.nextStampNumber(), 4);
    stamps.undo();
    stamps.undo();
    stamps.undo();
    EXPECT_EQ(stamps.nextStampNumber(), 1) << "stamps waiting to be redone do not count";

    AnnotationSessionModel gaps(plain({40, 30}), {40, 30});
    gaps.commitShape(stamp(1));
    gaps.commitShape(stamp(5));
    // The highest number is 5, so the next is 6. Counting the two stamps would have given 3.
    EXPECT_EQ(gaps.nextStampNumber(), 6) << "one more than the highest, not the count";
}

TEST(AnnotationModel, EqualValuesNotifyNobody)
{
    AnnotationSessionModel model(plain({40, 30}), {40, 30});
    QSignalSpy width(&model, &AnnotationSessionModel::strokeWidthChanged);
    QSignalSpy color(&model, &AnnotationSessionModel::selectedColorChanged);
    // Width 3 and crimson are already the model's values, so neither setter may emit. The change
    // to 7 afterwards proves that the spy is connected and would have seen a signal.
    model.setStrokeWidth(3);
    model.setSelectedColor(AnnotationColorOption::palette()[0]);
    EXPECT_EQ(width.count(), 0);
    EXPECT_EQ(color.count(), 0);
    model.setStrokeWidth(7);
    EXPECT_EQ(width.count(), 1);
}

TEST(AnnotationModel, TextCommitTrimsAndUsesTheStyleAtCommitTime)
{
    AnnotationSessionModel model(plain({200, 100}), {200, 100});
    // Commit and undo leave one shape waiting for redo. That lets the test tell a blank entry,
    // which keeps redo, from a real text commit, which empties it.
    model.commitShape(RectangleShape{{1, 1, 5, 5}, Qt::red, 2});
    model.undo();
    // A draft without a point is not an open entry, so committing must neither add a shape nor
    // clear the draft.
    model.setPendingTextDraft(QStringLiteral("held"));
    model.commitPendingText();
    EXPECT_EQ(model.pendingTextDraft(), QStringLiteral("held")) << "no open entry: nothing happens";

    // Blank: the entry closes, nothing is committed and redo survives.
    model.setPendingTextPoint(QPointF(5, 6));
    model.setPendingTextDraft(QStringLiteral("  \n "));
    model.commitPendingText();
    EXPECT_FALSE(model.pendingTextPoint());
    EXPECT_TRUE(model.pendingTextDraft().isEmpty());
    EXPECT_TRUE(model.shapes().isEmpty());
    EXPECT_TRUE(model.canRedo());

    model.setPendingTextPoint(QPointF(5, 6));
    // Trimming takes the outer blanks and the last newline but keeps the newline between the
    // words, which gives "two\nlines".
    model.setPendingTextDraft(QStringLiteral("  two\nlines \n"));
    // Width and colour change after the text was typed. The shape must carry the new ones: slate,
    // and a font size of 35 for width 7.
    model.setStrokeWidth(7);
    model.setSelectedColor(AnnotationColorOption::palette()[2]);
    model.commitPendingText();
    ASSERT_EQ(model.shapes().size(), 1);
    const auto& text = std::get<TextShape>(model.shapes()[0]);
    EXPECT_EQ(text.content, QStringLiteral("two\nlines"));
    EXPECT_EQ(text.origin, QPointF(5, 6));
    EXPECT_EQ(text.fontSize, 35);
    EXPECT_EQ(text.color, AnnotationColorOption::palette()[2].color);
    EXPECT_FALSE(model.canRedo());

    // The rows fit a factor with a lower limit: font 5 × width but at least 14, stamp 3.8 × width
    // but at least 12, arrow head 4.2 × width but at least 12. Width 2 would give 10, 7.6 and 8.4,
    // so it lands on the three limits; width 4 gives 20, 15.2 and 16.8.
    const struct {
        double width;
        double font;
        double stamp;
        double head;
    } sizes[] = {{2, 14, 12, 12}, {3, 15, 12, 12.6}, {4, 20, 15.2, 16.8}, {7, 35, 26.6, 29.4}};
    for (const auto& s : sizes) {
        EXPECT_DOUBLE_EQ(AnnotationSessionModel::textFontSize(s.width), s.font);
        EXPECT_DOUBLE_EQ(AnnotationSessionModel::stampRadius(s.width), s.stamp);
        EXPECT_DOUBLE_EQ(AnnotationSessionModel::arrowHeadLength(s.width), s.head);
    }
}

TEST(BlockMosaic, BlockSizesFollowThePixelDensityAndTheShorterSide)
{
    // The shorter side divided by 22 and rounded gives 300 / 22 = 13.6, so 14, and 2160 / 22 =
    // 98.2, so 98. For 200 × 100 pixels the division gives only 4.5, so the 24 there comes from a
    // lower limit.
    const struct {
        QSize pixels;
        QSizeF points;
        int block;
    } cases[] = {
        {{1600, 1200}, {800, 600}, 55}, // 1200 / 22 = 54.5, away from zero
        {{400, 300}, {400, 300}, 14},     {{200, 100}, {100, 50}, 24},
        {{3840, 2160}, {3840, 2160}, 98}, {{10, 10}, {0.5, 0.5}, 24}, // under one point: the pixel width is the scale
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlockMosaic::blockSize(c.pixels, c.points), c.block) << c.pixels.width();
    }
}

TEST(BlockMosaic, EveryBlockIsTheAverageOfItsPixels)
{
    // A block of four columns holds two dark and two light stripes: (10 + 10 + 250 + 250) / 4 =
    // 130. With 30 columns, seven blocks fill 28 and the last one averages columns 28 and 29,
    // again to 130.
    const QImage mosaic = BlockMosaic::pixelate(stripes({30, 20}), 4);
    ASSERT_EQ(mosaic.size(), QSize(30, 20));
    EXPECT_EQ(mosaic.pixel(0, 0), qRgb(130, 130, 130));
    EXPECT_EQ(mosaic.pixel(3, 3), mosaic.pixel(0, 0));
    // The last column of blocks is two pixels wide.
    EXPECT_EQ(mosaic.pixel(29, 19), qRgb(130, 130, 130));
    // A null image has no blocks to average and comes back null.
    EXPECT_TRUE(BlockMosaic::pixelate(QImage(), 4).isNull());
}

TEST(AnnotationRender, ShapesLandAtPixelsOfTheFullSizeCapture)
{
    // A 2× capture: 100 × 50 points, 200 × 100 pixels.
    AnnotationSessionModel model(plain({200, 100}), {100, 50});
    EXPECT_EQ(model.renderFinalImage()->size(), QSize(200, 100)) << "no shapes: the capture itself";
    // At two pixels per point the radius of 4 is 8 pixels, so pixel (17, 20), three left of the
    // centre, lies inside the disc.
    model.commitShape(StampShape{{10, 10}, 1, QColor(200, 0, 0), 4});
    // The draft's outline runs along the image edge with a width of 10 points, so it would turn
    // pixel (199, 99) blue if drafts were rendered.
    model.setActiveDraft(RectangleShape{{0, 0, 100, 50}, Qt::blue, 10});
    const std::optional<QImage> image = model.renderFinalImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(200, 100));
    EXPECT_EQ(QColor(image->pixel(17, 20)), QColor(200, 0, 0)) << "(10, 10) points is (20, 20) pixels";
    EXPECT_EQ(QColor(image->pixel(199, 99)), QColor(Qt::white)) << "the draft is never rendered";
}

// Typed text starts where it was placed, on the editor's canvas too, whose painter reads
// in the application's direction: right to left in Arabic.
TEST(AnnotationRender, TextStartsAtItsPointInARightToLeftUI)
{
    // A real widget is needed because its painter takes the layout direction from the widget,
    // which a painter on a bare QImage would not show.
    struct Canvas final : QWidget {
        TextShape shape;
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            AnnotationSessionModel::draw(painter, shape, QSizeF(size()), QImage());
        }
    };
    // The direction belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    for (const QString& typed : {QStringLiteral("Note"), QStringLiteral("ملاحظة")}) {
        SCOPED_TRACE(typed.toStdString());
        Canvas canvas;
        canvas.shape = TextShape{{20, 20}, typed, Qt::black, 20};
        canvas.resize(200, 100);
        const QImage drawn = canvas.grab().toImage();
        QRect ink;
        // Unites the dark pixels into one bounding box. Its left edge shows where the text starts,
        // whatever glyphs the font supplies.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (QColor(drawn.pixel(x, y)).lightness() < 128)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // The tolerance leaves room for the space a font puts beside its first glyph. Text aligned
        // to the right would start far beyond it in a canvas 200 wide.
        EXPECT_NEAR(ink.left(), 20, 4);
        EXPECT_GE(ink.top(), 20);
    }
    QGuiApplication::setLayoutDirection(before);
}

TEST(AnnotationRender, RedactionsLeaveNoPixelOfWhatTheyCover)
{
    for (const bool withMosaic : {true, false}) {
        AnnotationSessionModel model(stripes({200, 100}), {100, 50});
        // In pixels this area runs from 20.5 to 81.5 across and from 10.5 to 51.5 down. Its border
        // pixels are only partly covered, which is where a soft edge would let the original shine
        // through.
        const QRectF area(10.25, 5.25, 30.5, 20.5);
        model.commitShape(MosaicShape{area});
        QImage image;
        if (withMosaic) {
            image = *model.renderFinalImage();
        } else {
            // Without the mosaic the fill is opaque black.
            image = plain({200, 100}, Qt::white).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // draw() works in points, so the painter gets the scale of 2 here. The null image
            // passed as the mosaic selects the black fill.
            QPainter painter(&image);
            painter.scale(2, 2);
            AnnotationSessionModel::draw(painter, model.shapes()[0], model.imagePointSize(), QImage());
        }
        const QRect covered(20, 10, 62, 42); // every pixel the area touches
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            for (int x = covered.left(); x <= covered.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (withMosaic) {
                    ASSERT_NE(pixel, qRgb(10, 10, 10)) << x << "," << y;
                    ASSERT_NE(pixel, qRgb(250, 250, 250)) << x << "," << y;
                } else {
                    ASSERT_EQ(pixel, qRgb(0, 0, 0)) << x << "," << y;
                }
            }
        }
        // Column 19 is the first one left of the covered area. It is odd, so in the striped
        // capture it must still be 250, and in the plain one still white.
        EXPECT_EQ(image.pixel(19, 30), withMosaic ? qRgb(250, 250, 250) : qRgb(255, 255, 255)) << "outside untouched";
    }
}

TEST(AnnotationRender, AFailedRenderNeverStandsInForTheAnnotatedImage)
{
    AnnotationSessionModel model(plain({40, 30}), {40, 30});
    // Stands in for an allocation that fails. It only matters once a shape has to be painted, so
    // the capture without shapes still comes back.
    model.setCanvasAllocator([](QSize) { return QImage(); });
    EXPECT_TRUE(model.renderFinalImage().has_value()) << "without shapes the capture is the result";
    model.commitShape(MosaicShape{{0, 0, 40, 30}});
    // The result must be empty and not the bare capture, which would show what the mosaic was
    // meant to hide.
    EXPECT_FALSE(model.renderFinalImage().has_value());
}

TEST(AnnotationRender, ShortArrowsAndSinglePointStrokesPaintNothing)
{
    // An arrow 2 long is skipped and one 3 long is drawn. A stroke needs two points before there
    // is a line to draw.
    const struct {
        AnnotationShape shape;
        bool paints;
    } cases[] = {
        {ArrowShape{{5, 5}, {7, 5}, Qt::black, 2}, false},
        {ArrowShape{{5, 5}, {8, 5}, Qt::black, 2}, true},
        {FreehandShape{{{5, 5}}, Qt::black, 2}, false},
        {FreehandShape{{{5, 5}, {9, 9}}, Qt::black, 2}, true},
    };
    for (const auto& c : cases) {
        QImage image = plain({20, 20});
        QPainter painter(&image);
        AnnotationSessionModel::draw(painter, c.shape, {20, 20}, QImage());
        // The painter has to finish before the image is compared, so that the pixels read are the
        // final ones.
        painter.end();
        EXPECT_EQ(image != plain({20, 20}), c.paints) << c.shape.index();
    }
}

} // namespace
} // namespace qm
