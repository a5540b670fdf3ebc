#pragma once

#include <QString>

class QLineEdit;

namespace widgets {

/// The number a numeric box's text reads as: the text folded by Unicode compatibility
/// normalisation (NFKC: full-width digits, sign, decimal point and exponent letter become their
/// ASCII forms, as typed with a Japanese input method), then read by the leading-number rule
/// (`calc::leadingNumber`): "２.５" reads 2.5, "2,5" still reads 2, "" reads 0.
double leadingNumberOf(const QString &text);

/// `leadingNumberOf` the text of `box`.
double numberIn(const QLineEdit *box);

} // namespace widgets
