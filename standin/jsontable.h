// Writes a result as a JSON table (column descriptors, then one array per column).
#pragma once

#include "resultset.h"

#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Builds a JSON table one row at a time: every cell goes straight into the text
// of its column's array, so a large table is never held as rows of values. The
// head (the column descriptors) is ready before the first row, the column arrays
// once the last row is in.
class JsonTableWriter
{
public:
    // Throws std::invalid_argument for a column named "table".
    explicit JsonTableWriter(const std::vector<ColumnDef> &columns);

    // {"table":[descriptors]
    const std::string &head() const { return m_head; }

    // The cells of a row, in column order, each written in its column's form.
    void cell(const DbCell &v);
    void null();
    void text(std::string_view utf8); // a text cell, in the column's form like any other
    // Ends the row; throws std::logic_error when it has not one cell per column.
    void endRow();
    size_t rowCount() const { return m_rows; }

    // The rest of the table after the head: one piece per column, the last one
    // closing the table. The writer is empty afterwards.
    std::vector<std::string> takeColumns();

private:
    std::string &next();

    std::vector<ColumnDef> m_columns;
    std::string m_head;
    std::vector<std::string> m_cols;
    size_t m_cell = 0;
    size_t m_rows = 0;
    std::string m_scratch;
};

void appendJsonTable(std::string &out, const ResultSet &rs);

} // namespace standin
