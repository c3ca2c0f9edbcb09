/*
 * Guards the windows run on a client dataset before reading it: whether it holds rows, whether a
 * line is selected, and whether amount fields are filled. The last guard raises a protocol error
 * instead of returning a result.
 */
#include "app/datasetchecks.h"

#include "server/dataset/dataset.h"
#include "server/servererror.h"

namespace orvan {

bool VeriVarmi(const DataSet &dataSet)
{
    return dataSet.isActive() && dataSet.recordCount() > 0;
}

bool SeciliVarmi(DataSet &dataSet)
{
    if (!VeriVarmi(dataSet))
        return false;
    const int column = dataSet.fieldIndex(QStringLiteral("SEC"));
    if (column < 0)
        return false;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        const int row = dataSet.recNo();
        // A null SEC counts as unselected; the value is read as a number, so 1 and 1.0 both
        // select.
        if (!dataSet.isNull(row, column) && dataSet.asDouble(row, column) == 1)
            return true;
    }
    return false;
}

void tutarAlanlariniDenetle(const DataSet &dataSet, std::initializer_list<const char *> alanlar,
                            const QString &cevap, bool enAzBirKayit)
{
    auto bozuk = [&cevap](const QString &neden) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı beklenen biçimde değil: %1: %2.")
                              .arg(cevap, neden));
    };
    if (enAzBirKayit && !VeriVarmi(dataSet))
        bozuk(QStringLiteral("kayıt yok"));
    for (const char *alan : alanlar) {
        const QString ad = QString::fromLatin1(alan);
        const int column = dataSet.fieldIndex(ad);
        if (column < 0 || !isNumericType(dataSet.field(column).type)) {
            // A missing or non-numeric field is tolerated only when no record is required and none
            // came, because there is then no amount to show.
            if (enAzBirKayit || dataSet.recordCount() > 0)
                bozuk(ad + QStringLiteral(" alanı yok"));
            continue;
        }
        for (int row = 0; row < dataSet.recordCount(); ++row) {
            if (dataSet.isNull(row, column))
                bozuk(QStringLiteral("%1. satırda %2 boş").arg(row + 1).arg(ad));
        }
    }
}

} // namespace orvan
