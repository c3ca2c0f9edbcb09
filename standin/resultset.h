// A typed result: column descriptions and rows. Methods fill one and hand it to
// the data packet writer (XML) or the JSON table writer, whichever the method
// answers with.
#pragma once

#include "dbvalue.h"

#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class ColType { Int, Int64, Double, Money, Text, Bool, Date, DateTime, Blob };

struct ColumnDef
{
    std::string name;
    ColType type = ColType::Text;
    int width = 0; // text width in characters, 0 = unbounded
};

struct ResultSet
{
    std::vector<ColumnDef> columns;
    std::vector<DbRow> rows;

    void add(std::string name, ColType type, int width = 0)
    {
        columns.push_back(ColumnDef{std::move(name), type, width});
    }
    int indexOf(const std::string &name) const;
};

// Writes "2024-03-05 14:07:09" style storage texts in the wire forms.
// Returns false when the text is not a date (the cell is then written as null).
bool storageDateToPacket(std::string_view in, bool withTime, std::string &out);
bool storageDateToTable(std::string_view in, bool withTime, std::string &out);

} // namespace standin
