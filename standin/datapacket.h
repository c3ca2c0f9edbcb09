// Writes a result as an XML client-dataset data packet.
#pragma once

#include "resultset.h"

#include <string>

namespace standin {

// Throws std::invalid_argument for a field name that cannot be carried.
std::string writeDataPacket(const ResultSet &rs);

// XML attribute text: & < > " escaped, CR LF TAB as character references,
// other C0 controls dropped (XML 1.0 cannot carry them).
void appendXmlAttribute(std::string &out, const std::string &utf8);

bool isValidFieldName(const std::string &name);

} // namespace standin
