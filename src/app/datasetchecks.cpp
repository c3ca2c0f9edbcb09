#include "app/datasetchecks.h"

#include "server/dataset/dataset.h"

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
        if (!dataSet.isNull(row, column) && dataSet.asDouble(row, column) == 1)
            return true;
    }
    return false;
}

} // namespace orvan
