/*
 * Shows one world-clock city and can be handed another at any time, keeping its widgets. showZone
 * stores the city and its resolved time zone and then calls setNow, which rebuilds the offset,
 * date and time for the given moment from those two fields. A new row has no valid time zone, so
 * showZone has to come before the first setNow. The static format functions use nothing of the
 * row, only their arguments.
 */
#include "app/Modules/MicroUtilities/WorldClockRow.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/Engines/DecimalText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// The offset text on a faint accent capsule.
class OffsetBadge final : public QuietLabel {
public:
    explicit OffsetBadge(QWidget* parent) : QuietLabel(QString(), 10.5, QFont::Medium, &QuietPalette::accent, parent)
    {
        setAlignment(Qt::AlignHCenter);
    }
    // Makes room for the capsule around the text: a 40 by 13 label becomes 52 by 17.
    QSize sizeHint() const override { return QuietLabel::sizeHint().grownBy(QMargins(6, 2, 6, 2)); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block destroys this painter before the base class paints, since a widget
            // can have only one active painter at a time. The capsule comes first so that the text
            // lies on top of it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box(rect());
            QPainterPath capsule;
            // Half the height as radius turns the short sides into half circles.
            capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
            painter.fillPath(
                capsule,
                QuietAppearance::withOpacity(QuietPalette::accent(QuietAppearance::appearancePalette(this)), 0.12));
        }
        QuietLabel::paintEvent(event);
    }
};

QuietButton* iconButton(const QString& symbol, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), parent);
    button->setSymbol(symbol, 11.5);
    return button;
}

} // namespace

WorldClockRow::WorldClockRow(const LocalizationManager& strings, ZoneAction onCopy, ZoneAction onDelete,
                             QWidget* parent)
    : StudioSurface(10, true, parent), texts_(strings)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QHBoxLayout();
    title->setSpacing(6);
    city_ = new QuietLabel(QString(), 13.5, QFont::DemiBold, &QuietAppearance::primary, this);
    city_->setOwnDirection(true);
    title->addWidget(city_);
    offset_ = new OffsetBadge(this);
    title->addWidget(offset_);
    title->addStretch(1);
    texts->addLayout(title);
    detail_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::secondary, this);
    // Ignored keeps a long zone identifier from widening the row: the label takes whatever width
    // the text column gets, and the stretch below gives that column the spare room.
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The clock's date and time are written the same in every language.
    detail_->setOwnDirection(true);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    time_ = new QuietLabel(QString(), 18, QFont::DemiBold, &QuietAppearance::primary, this);
    time_->setOwnDirection(true);
    row->addWidget(time_);
    copy_ = iconButton(QStringLiteral("doc.on.doc"), this);
    copy_->setToolTip(texts_.string(QStringLiteral("module.utilities.copy")));
    row->addWidget(copy_);
    // Held as a QuietButton first, because delete_ is a plain QAbstractButton and offers no
    // setSymbolColor.
    auto* remove = iconButton(QStringLiteral("trash"), this);
    remove->setSymbolColor(&QuietPalette::critical);
    remove->setToolTip(texts_.string(QStringLiteral("module.utilities.remove")));
    delete_ = remove;
    row->addWidget(remove);
    // Captures the row and not a city, so zone_ is read at the click and a reused row acts on the
    // city it shows by then.
    connect(copy_, &QAbstractButton::clicked, this, [this, onCopy = std::move(onCopy)] {
        if (onCopy) {
            onCopy(zone_);
        }
    });
    connect(delete_, &QAbstractButton::clicked, this, [this, onDelete = std::move(onDelete)] {
        if (onDelete) {
            // A copy: removing the city shows another in this row.
            const WorldClockZone zone = zone_;
            onDelete(zone);
        }
    });
}

void WorldClockRow::showZone(const WorldClockZone& zone, const QDateTime& now)
{
    // Looks the zone up only when the identifier changes or none has been resolved yet, so showing
    // the same city again reuses timeZone_. The comparison needs the old zone_, so it has to stand
    // before the assignment below.
    if (zone.timeZoneIdentifier != zone_.timeZoneIdentifier || !timeZone_.isValid()) {
        timeZone_ = timeZone(zone.timeZoneIdentifier);
    }
    zone_ = zone;
    city_->setText(zone.cityName);
    // Last, because setNow reads both timeZone_ and zone_.
    setNow(now);
}

void WorldClockRow::setNow(const QDateTime& now)
{
    // Worked out again for each moment, because a daylight-saving change in either zone moves the
    // offset. The local zone is the default argument, evaluated anew at each call.
    offset_->setText(formatOffset(timeZone_, now, texts_));
    detail_->setText(formatDate(timeZone_, now) + QStringLiteral(" · ") + zone_.timeZoneIdentifier);
    time_->setText(formatTime(timeZone_, now));
}

QTimeZone WorldClockRow::timeZone(const QString& identifier)
{
    QTimeZone zone(identifier.toUtf8());
    // The fallback means that callers get a usable zone, but a city with an unknown identifier
    // then shows this machine's time and the "local" text.
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString WorldClockRow::formatTime(const QTimeZone& zone, const QDateTime& moment)
{
    return QLocale::c().toString(moment.toTimeZone(zone), QStringLiteral("HH:mm:ss"));
}

QString WorldClockRow::formatDate(const QTimeZone& zone, const QDateTime& moment)
{
    // The day has no leading zero, as in "Mon, Jan 5".
    return QLocale::c().toString(moment.toTimeZone(zone), QStringLiteral("ddd, MMM d"));
}

QString WorldClockRow::formatOffset(const QTimeZone& zone, const QDateTime& moment, const LocalizationManager& texts,
                                    const QTimeZone& local)
{
    // Both offsets are taken at the same moment, so daylight saving counts on each side as it
    // applies then.
    const int seconds = zone.offsetFromUtc(moment) - local.offsetFromUtc(moment);
    if (seconds == 0) {
        return texts.string(QStringLiteral("module.utilities.clock.local"));
    }
    const double hours = seconds / 3600.0;
    const double whole = std::round(hours);
    QString value;
    // Less than 0.01 hours (36 seconds) from a whole hour counts as whole. 19800 seconds are 5.5
    // hours, which round to 6 and lie 0.5 away, so the value is "+5.5"; 28800 seconds are exactly
    // 8 and give "+8".
    if (std::fabs(hours - whole) >= 0.01) {
        value = (hours > 0 ? QStringLiteral("+") : QString()) + DecimalText::printfFixed(hours, 1);
    } else {
        const auto n = static_cast<long long>(whole);
        // Only the plus has to be added, as a negative number brings its own sign: -18000 seconds
        // give "-5". A difference of a few seconds rounds to 0 and stays unsigned.
        value = (n >= 1 ? QStringLiteral("+") : QString()) + QString::number(n);
    }
    // Only the signed number is built here; the wording around it comes from the translation.
    return texts.string(QStringLiteral("module.utilities.clock.hours"), {{QStringLiteral("value"), value}});
}

QString WorldClockRow::shownTime() const { return time_->text(); }

QString WorldClockRow::shownOffset() const { return offset_->text(); }

QString WorldClockRow::shownDetail() const { return detail_->text(); }

} // namespace qm
