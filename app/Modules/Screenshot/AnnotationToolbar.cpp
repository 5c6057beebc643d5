/*
 * Builds a row of controls that write to the session model and are refreshed from it. A click
 * calls the model, the model's change signal comes back, and a handler connected in the
 * constructor sets the checked tool, repaints the dots or enables undo and redo. Swatches and
 * width dots hold no chosen state and ask the model each time they paint, while tool buttons carry
 * theirs as Qt's checked flag. The bar and its dots keep references to the model, which must
 * therefore outlive them.
 */
#include "app/Modules/Screenshot/AnnotationToolbar.hpp"

#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

// A symbol on an accent tile while its tool is chosen.
class ToolButton final : public QAbstractButton {
public:
    ToolButton(AnnotationTool tool, const LocalizationManager& texts, QWidget* parent)
        : QAbstractButton(parent), tool_(tool)
    {
        setFixedSize(28, 26);
        setCheckable(true);
        // One tool is always chosen: a click on the chosen one leaves it chosen.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(AnnotationTools::label(tool, texts));
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QuietPalette::accent(palette));
            painter.drawRoundedRect(QRectF(rect()), 7, 7);
        }
        const QColor color = isChecked() ? QColor(Qt::white) : QuietAppearance::primary(palette);
        if (tool_ == AnnotationTool::stamp) {
            // No themed icon shows a numbered circle.
            const QRectF circle(QRectF(rect()).center() - QPointF(7, 7), QSizeF(14, 14));
            // The pen straddles the circle's edge, so the outline spans 15.4 px and still fits the
            // 28 by 26 button.
            painter.setPen(QPen(color, 1.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
            painter.setFont(QuietAppearance::font(9.5, QFont::Bold));
            painter.drawText(circle, Qt::AlignCenter, QStringLiteral("1"));
            return;
        }
        QuietSymbol::paint(painter, QRectF(rect()), AnnotationTools::sfSymbol(tool_), 13, color, layoutDirection());
    }

private:
    AnnotationTool tool_;
};

// A 14-px dot of the colour, ringed in white while chosen.
class ColorSwatch final : public QAbstractButton {
public:
    ColorSwatch(const AnnotationColorOption& option, AnnotationSessionModel& model, const LocalizationManager& texts,
                QWidget* parent)
        : QAbstractButton(parent), option_(option), model_(model)
    {
        setFixedSize(16, 20);
        setCursor(Qt::PointingHandCursor);
        setToolTip(texts.string(option.nameKey));
        setAccessibleName(toolTip());
    }

protected:
    // Whether the swatch is chosen is worked out here from the model, so a change of colour shows
    // only once the swatch is repainted; the toolbar's repaintAll sees to that.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(QRectF(rect()).center() - QPointF(7, 7), QSizeF(14, 14));
        painter.setPen(Qt::NoPen);
        painter.setBrush(option_.color);
        painter.drawEllipse(dot);
        const bool chosen = model_.selectedColor() == option_;
        const QPalette palette = QuietAppearance::appearancePalette(this);
        const double ring = chosen ? 2 : 0.75;
        painter.setPen(QPen(chosen ? QColor(Qt::white) : QuietAppearance::primaryAt(palette, 0.25), ring));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset by half its pen so that its outer edge meets the dot's edge. With the
        // chosen width of 2 the ellipse shrinks from 14 to 12 px, and the stroke then covers the
        // band between 10 and 14 px.
        painter.drawEllipse(dot.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

private:
    AnnotationColorOption option_;
    AnnotationSessionModel& model_;
};

// A dot as wide as the stroke plus four, in the accent while it is the width in use.
class WidthButton final : public QAbstractButton {
public:
    WidthButton(double width, AnnotationSessionModel& model, const LocalizationManager& texts, QWidget* parent)
        : QAbstractButton(parent), width_(width), model_(model)
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        // The cast to int suits the whole widths the toolbar offers (2, 4 and 7); a fraction would
        // be cut off in the tooltip.
        setToolTip(texts.string(QStringLiteral("module.screenshot.annotation.stroke_width"),
                                {{QStringLiteral("width"), QString::number(static_cast<int>(width))}}));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        // The widths 2, 4 and 7 give dots of 6, 8 and 11 px, so the largest still fits the 20-px
        // button.
        const double d = width_ + 4;
        painter.setPen(Qt::NoPen);
        // The exact comparison of doubles works because a click stores this same value in the
        // model. A width that is none of the three, such as the model's initial 3, leaves all the
        // dots muted.
        painter.setBrush(model_.strokeWidth() == width_
                             ? QuietPalette::accent(palette)
                             : QuietAppearance::withOpacity(QuietAppearance::secondary(palette), 0.55));
        painter.drawEllipse(QRectF(QRectF(rect()).center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    }

private:
    double width_;
    AnnotationSessionModel& model_;
};

// The tools' rounded tray.
class ToolTray final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), 0.05));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
    }
};

// An upright hairline 18 px tall.
class ToolbarDivider final : public QWidget {
public:
    // The fixed height keeps the row from stretching the line to the full height of the bar; the
    // layout centres it instead.
    explicit ToolbarDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QuietAppearance::divider(QuietAppearance::appearancePalette(this), 0.4));
    }
};

// The button has no title, so the tip doubles as its accessible name.
QuietButton* historyButton(const QString& symbol, const QString& tip, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), parent);
    button->setSymbol(symbol, 12.5);
    button->setLabelFrame(QSize(26 - 16, 24 - 8));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

} // namespace

// The texts are read only while the bar is being built and no reference to them is kept, so the
// tooltips stay in the language of that moment.
AnnotationToolbar::AnnotationToolbar(AnnotationSessionModel& model, const LocalizationManager& texts, QWidget* parent)
    : QWidget(parent), model_(model)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);

    auto* tray = new ToolTray(this);
    auto* tools = new QHBoxLayout(tray);
    tools->setContentsMargins(3, 3, 3, 3);
    tools->setSpacing(4);
    for (AnnotationTool tool : AnnotationTools::allCases()) {
        // The tray must be the parent of every tool button: auto-exclusive buttons exclude each
        // other only among children of the same parent.
        auto* button = new ToolButton(tool, texts, tray);
        // A click on the tool already in use arrives here too, so it also closes an open text
        // entry. The commit comes first so that the text is finished before anything reacts to the
        // new tool.
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            model_.commitPendingText();
            model_.setSelectedTool(tool);
        });
        tools->addWidget(button);
        // The position in the list equals the tool's enum value, which toolButton and refreshTools
        // rely on.
        toolButtons_.append(button);
    }
    row->addWidget(tray);
    row->addWidget(new ToolbarDivider(this));

    auto* colors = new QHBoxLayout;
    colors->setSpacing(5);
    for (const AnnotationColorOption& option : AnnotationColorOption::palette()) {
        auto* swatch = new ColorSwatch(option, model_, texts, this);
        // The option is captured by value because the handler outlives the loop's reference.
        connect(swatch, &QAbstractButton::clicked, this, [this, option] { model_.setSelectedColor(option); });
        colors->addWidget(swatch);
        colorButtons_.append(swatch);
    }
    row->addLayout(colors);
    row->addWidget(new ToolbarDivider(this));

    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(4);
    for (double width : widths) {
        auto* button = new WidthButton(width, model_, texts, this);
        connect(button, &QAbstractButton::clicked, this, [this, width] { model_.setStrokeWidth(width); });
        sizes->addWidget(button);
        widthButtons_.append(button);
    }
    row->addLayout(sizes);
    // Takes up the spare width, which pushes undo and redo to the far end of the bar.
    row->addStretch(1);

    // Captures the texts by reference, which holds because the lambda is used only inside this
    // constructor.
    const auto tip = [&texts](const QString& key, QStringView shortcut) {
        return texts.string(key, {{QStringLiteral("shortcut"), ShortcutText::forDisplay(shortcut)}});
    };
    undo_ = historyButton(QStringLiteral("arrow.uturn.backward"),
                          tip(QStringLiteral("module.screenshot.editor.undo"), u"⌃Z"), this);
    redo_ = historyButton(QStringLiteral("arrow.uturn.forward"),
                          tip(QStringLiteral("module.screenshot.editor.redo"), u"⌃⇧Z"), this);
    // The handlers go straight to the model; the new enabled states come back through
    // shapesChanged and redoStackChanged.
    connect(undo_, &QAbstractButton::clicked, &model_, &AnnotationSessionModel::undo);
    connect(redo_, &QAbstractButton::clicked, &model_, &AnnotationSessionModel::redo);
    auto* history = new QHBoxLayout;
    history->setSpacing(4);
    history->addWidget(undo_);
    history->addWidget(redo_);
    row->addLayout(history);

    // Every dot is repainted, not only the clicked one, because the one chosen before must lose
    // its mark. The same goes for a change made to the model by other code.
    const auto repaintAll = [this] {
        for (QAbstractButton* b : colorButtons_ + widthButtons_) {
            b->update();
        }
    };
    const auto refreshTools = [this] {
        for (int i = 0; i < toolButtons_.size(); ++i) {
            // Qt ignores setChecked(false) on the checked button of an auto-exclusive group. The
            // old tool is therefore released by the setChecked(true) on the new one, whichever of
            // the two the loop reaches first.
            toolButtons_[i]->setChecked(AnnotationTools::allCases()[static_cast<std::size_t>(i)]
                                        == model_.selectedTool());
        }
    };
    connect(&model_, &AnnotationSessionModel::selectedToolChanged, this, refreshTools);
    connect(&model_, &AnnotationSessionModel::selectedColorChanged, this, repaintAll);
    connect(&model_, &AnnotationSessionModel::strokeWidthChanged, this, repaintAll);
    connect(&model_, &AnnotationSessionModel::shapesChanged, this, &AnnotationToolbar::refreshHistory);
    connect(&model_, &AnnotationSessionModel::redoStackChanged, this, &AnnotationToolbar::refreshHistory);
    // The signals report changes only, so the starting state has to be fetched by hand. Both calls
    // need the buttons to exist already, as undo_ and redo_ have no value before the constructor
    // sets them.
    refreshTools();
    refreshHistory();
}

// Connected to both list signals, since an undo or redo moves a shape between the lists and can
// change either button. Each call reads both states afresh, so the order of the signals does not
// matter.
void AnnotationToolbar::refreshHistory()
{
    undo_->setEnabled(model_.canUndo());
    redo_->setEnabled(model_.canRedo());
}

QAbstractButton* AnnotationToolbar::toolButton(AnnotationTool tool) const
{
    // QList::value yields a null pointer for an index outside the list instead of failing.
    return toolButtons_.value(static_cast<int>(tool));
}

QAbstractButton* AnnotationToolbar::undoButton() const { return undo_; }

QAbstractButton* AnnotationToolbar::redoButton() const { return redo_; }

} // namespace qm
