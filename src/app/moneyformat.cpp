/*
 * Money and general number text under a given locale, and the money display format for a dataset's
 * float columns; money text and column formats share paraBicimi's one format string.
 */
#include "app/moneyformat.h"

#include "server/dataset/dataset.h"

namespace orvan {

QString paraBicimi()
{
    return QStringLiteral("#,###,##0.00");
}

QString paraMetni(double value, const QLocale &locale)
{
    return formatNumber(value, paraBicimi(), locale);
}

QString genelSayiMetni(double deger, const QLocale &locale)
{
    QLocale yerel(locale);
    // No grouping: 1234.5 gives "1234,5" under Turkish settings.
    yerel.setNumberOptions(yerel.numberOptions() | QLocale::OmitGroupSeparator);
    return yerel.toString(deger, 'g', QLocale::FloatingPointShortest);
}

void FloatBicimle(DataSet &dataSet)
{
    for (int column = 0; column < dataSet.fieldCount(); ++column) {
        if (dataSet.field(column).type == FieldType::Float)
            dataSet.setDisplayFormat(column, paraBicimi());
    }
}

} // namespace orvan
