// PDF documents rendered with QPdfWriter: virtual-POS payment receipts and the
// salespeople's reports.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace standin {

struct PdfTable
{
    std::vector<std::string> headers;
    std::vector<int> widths; // relative column widths
    std::vector<std::vector<std::string>> rows;
};

// A document with a title, key/value lines and an optional table, paged as needed.
std::string renderPdf(const std::string &title,
                      const std::vector<std::pair<std::string, std::string>> &facts,
                      const PdfTable &table);

} // namespace standin
