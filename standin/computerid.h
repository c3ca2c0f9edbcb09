// This machine's computer ID as the ordering client computes it on Linux: the
// serial of the first non-removable disk, else the first non-zero adapter
// address ("00-1A-2B-3C-4D-5E"); upper case, trimmed, blanks removed.
#pragma once

#include <string>

namespace standin {

std::string localComputerId(const std::string &sysRoot = "/sys");

} // namespace standin
