// Which way symbols read in a right-to-left UI: those that point along the text mirrored.

#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"

#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace qm;

namespace {

QImage symbolPainted(const QString& name, Qt::LayoutDirection direction)
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QuietSymbol::paint(painter, QRectF(image.rect()), name, 16, Qt::black, direction);
    return image;
}

// The files of the icon theme in use, by name without extension.
QSet<QString> themeIconNames()
{
    QSet<QString> names;
    (void)symbolIcon(QStringLiteral("chevron.right")); // settles the theme
    for (const QString& base : QIcon::themeSearchPaths()) {
        const QString folder = QDir(base).filePath(QIcon::themeName());
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QString name = QFileInfo(it.next()).completeBaseName();
            name.remove(QStringLiteral(".symbolic"));
            names.insert(name);
        }
    }
    return names;
}

} // namespace

// Undo points back to the right in Arabic, the clear key's point too; a symbol that
// merely holds a chevron in its name ("</>") does not turn.
TEST(ReadingDirection, SymbolsThatReadAlongTheTextMirrorAndNoOthers)
{
    struct Case {
        const char* symbol;
        bool mirrors;
    };
    const Case cases[] = {
        {"chevron.right", true},
        {"chevron.left.circle", true},
        {"arrow.uturn.backward", true},
        {"arrow.uturn.forward", true},
        {"xmark.circle.fill", true},
        {"arrow.up.right", true},
        {"chevron.left.forwardslash.chevron.right", false},
        {"doc.on.doc", false},
        {"arrow.clockwise", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const QString name = QString::fromLatin1(c.symbol);
        const QImage leftToRight = symbolPainted(name, Qt::LeftToRight);
        ASSERT_NE(leftToRight, leftToRight.mirrored(true, false)) << "a symbol that looks the same either way";
        EXPECT_EQ(symbolPainted(name, Qt::RightToLeft), c.mirrors ? leftToRight.mirrored(true, false) : leftToRight);
        EXPECT_EQ(QuietSymbol::mirrorsInRightToLeft(name), c.mirrors);
    }
}

// The desktop's icon theme draws some icons the other way round for right-to-left text
// ("edit-undo-symbolic-rtl"): the symbols drawn with them mirror.
TEST(ReadingDirection, EverySymbolTheThemeDrawsTheOtherWayForRightToLeftMirrors)
{
    const QSet<QString> files = themeIconNames();
    if (files.isEmpty())
        GTEST_SKIP() << "no icon theme on this machine";
    QStringList turning;
    for (const QString& symbol : knownSymbolNames()) {
        for (const QString& icon : symbolIconNames(symbol)) {
            if (!files.contains(icon))
                continue;
            QString base = icon;
            const bool symbolic = base.endsWith(QStringLiteral("-symbolic"));
            if (symbolic)
                base.chop(9);
            if (files.contains(icon + QStringLiteral("-rtl"))
                || (symbolic && files.contains(base + QStringLiteral("-rtl-symbolic"))))
                turning << symbol;
            break; // the icon drawn is the first the theme has
        }
    }
    ASSERT_TRUE(turning.contains(QStringLiteral("chevron.right")));
    for (const QString& symbol : turning)
        EXPECT_TRUE(QuietSymbol::mirrorsInRightToLeft(symbol)) << symbol.toStdString();
}
