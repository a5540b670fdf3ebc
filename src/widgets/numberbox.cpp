/*
 * Folds a text by NFKC compatibility normalisation, then reads its leading number with the
 * calculation's rule.
 */
#include "numberbox.h"

#include <QLineEdit>

#include "numberformat.h"

namespace widgets {

double leadingNumberOf(const QString &text)
{
    return calc::leadingNumber(text.normalized(QString::NormalizationForm_KC).toStdString());
}

double numberIn(const QLineEdit *box)
{
    return leadingNumberOf(box->text());
}

} // namespace widgets
