/*
 * Registers substitute font families for each family the layouts name, and builds the layouts'
 * fonts at their exact fractional point sizes. Qt consults the substitutes, in list order, when a
 * named family is not installed.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace widgets {

void installFontSubstitutions()
{
    const QStringList gothic{QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Noto Sans CJK JP")};
    // The three gothic families share one list, so each falls back to the same installed fonts in
    // the same order.
    QFont::insertSubstitutions(kMeiryo, gothic);
    QFont::insertSubstitutions(kMsGothic, gothic);
    QFont::insertSubstitutions(kMsPGothic, gothic);
    QFont::insertSubstitutions(kMaruGothic,
                               {QStringLiteral("MotoyaLMaru"), QStringLiteral("IPAexGothic")});
    QFont::insertSubstitutions(
        kTimes, {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(kCentury, {QStringLiteral("TeX Gyre Schola"), QStringLiteral("C059"),
                                          QStringLiteral("Liberation Serif")});
}

QFont designFont(const QString &family, double points, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // The font keeps Qt's default matching strategy, so the registered substitutions apply as
    // usual.
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace widgets
