#pragma once

#include <QFont>
#include <QString>

namespace widgets {

/// Maps the families the layouts ask for onto installed fonts of the same kind:
/// "メイリオ", "ＭＳ ゴシック", "ＭＳ Ｐゴシック" -> IPAexGothic, "HG丸ｺﾞｼｯｸM-PRO" -> MotoyaLMaru,
/// "Times New Roman" -> Liberation Serif, "Century" -> TeX Gyre Schola (or C059).
/// Call once, before any widget exists.
void installFontSubstitutions();

/// A font of the layouts: family as written there, size in points (9.75, 11.25, 14.25 ...).
QFont designFont(const QString &family, double points, bool bold = false, bool italic = false);

inline const QString kMeiryo = QStringLiteral("メイリオ");
inline const QString kMsGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kMsPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMaruGothic = QStringLiteral("HG丸ｺﾞｼｯｸM-PRO");
inline const QString kTimes = QStringLiteral("Times New Roman");
inline const QString kCentury = QStringLiteral("Century");

} // namespace widgets
