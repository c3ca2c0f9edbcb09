// Writes a result as a JSON table (column descriptors, then one array per column).
#pragma once

#include "resultset.h"

#include <string>

namespace standin {

void appendJsonTable(std::string &out, const ResultSet &rs);

} // namespace standin
