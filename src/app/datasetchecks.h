#pragma once

// Two checks the windows make on a client dataset before they act on it.

namespace orvan {

class DataSet;

// The dataset is open and holds at least one record.
bool VeriVarmi(const DataSet &dataSet);

// Some record has SEC = 1 (a selected basket line). Scans from the first record
// and leaves the cursor where the scan stopped: on the first selected record, or
// past the last one. False for a closed or empty dataset and for one without SEC.
bool SeciliVarmi(DataSet &dataSet);

} // namespace orvan
