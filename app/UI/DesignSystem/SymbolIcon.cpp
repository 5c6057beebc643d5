/*
 * Turns a symbol name into a themed icon or a single-colour pixmap. A name goes through a small
 * table to a theme name, then to the icon theme, and ends at a painted ring if either step finds
 * nothing. The table is separate from the one behind `symbolIcon`, so a change here does not reach
 * that function.
 */
#include "app/UI/DesignSystem/SymbolIcon.hpp"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qm::SymbolIcon {

namespace {

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information-symbolic")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear-symbolic")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid-symbolic")},
    };
    return names;
}

void ensureFallbackTheme()
{
    // The static initialiser runs its lambda once, at the first icon asked for; a fallback theme
    // other than hicolor is kept.
    static const bool done = [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    (void)done;
}

// A plain ring: what an unknown symbol shows.
QIcon neutralIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 6));
    p.drawEllipse(QRectF(8, 8, 48, 48));
    return QIcon(pixmap);
}

} // namespace

QString themeName(const QString& symbolName)
{
    // QHash::value gives an empty string for a missing key, which `icon` takes as unknown.
    return table().value(symbolName);
}

QIcon icon(const QString& symbolName)
{
    ensureFallbackTheme();
    const QString name = themeName(symbolName);
    if (!name.isEmpty()) {
        QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull()) {
            return themed;
        }
    }
    return neutralIcon();
}

QPixmap tinted(const QString& symbolName, qreal size, const QColor& color, qreal devicePixelRatio)
{
    // Rounded up so the pixmap is not short of pixels: size 11 at ratio 1.5 is 16.5, which becomes
    // 17.
    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap pixmap = icon(symbolName).pixmap(QSize(pixels, pixels));
    if (pixmap.isNull()) {
        return pixmap;
    }
    // An icon may come back at another size than asked, so it is brought to the wanted pixels
    // here.
    pixmap = pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&pixmap);
    // SourceIn keeps the icon's alpha as a mask and replaces its colours.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pixmap.rect(), color);
    p.end();
    // Set last, so that the fill above is measured in the pixmap's own pixels and the caller gets
    // the device-independent size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace qm::SymbolIcon
