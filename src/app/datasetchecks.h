#pragma once

// Checks the windows make on a client dataset before they act on it.

#include <QString>

#include <initializer_list>

namespace orvan {

class DataSet;

// The dataset is open and holds at least one record.
bool VeriVarmi(const DataSet &dataSet);

// Some record has SEC = 1 (a selected basket line). Scans from the first record
// and leaves the cursor where the scan stopped: on the first selected record, or
// past the last one. False for a closed or empty dataset and for one without SEC.
bool SeciliVarmi(DataSet &dataSet);

// Amounts the client adds up or shows must come from the server: every record
// carries a value in each of the named fields (and, with enAzBirKayit, there is
// a record). Otherwise the answer is malformed: raises a Protocol ServerError
// naming the answer (cevap) and the missing field, and the caller shows nothing
// of it rather than a made-up 0,00.
void tutarAlanlariniDenetle(const DataSet &dataSet, std::initializer_list<const char *> alanlar,
                            const QString &cevap, bool enAzBirKayit);

} // namespace orvan
