/*
 * Turns a result set into the JSON table form: the constructor builds the head of column
 * descriptors and opens one array text per column, each cell is appended to the array of the
 * column it falls in, and takeColumns closes the arrays and the table. Cells must come in column
 * order; a counter of the current column and a count of finished rows decide where the next cell
 * goes and whether it needs a leading comma. appendJsonTable drives the writer over a whole
 * ResultSet and joins the head and the column pieces into one string.
 */
#include "jsontable.h"

#include "jsonvalue.h"

#include <stdexcept>

namespace standin {

namespace {

// Maps each column type to the numeric code written as the second entry of its descriptor; a value
// outside the switch gets the Text code.
int dataType(ColType t)
{
    switch (t) {
    case ColType::Int: return 6;
    case ColType::Int64: return 18;
    case ColType::Double: return 7;
    case ColType::Money: return 25;
    case ColType::Text: return 26;
    case ColType::Bool: return 4;
    case ColType::Date: return 2;
    case ColType::DateTime: return 11;
    case ColType::Blob: return 33;
    }
    return 26;
}

} // namespace

JsonTableWriter::JsonTableWriter(const std::vector<ColumnDef> &columns)
    : m_columns(columns), m_cols(columns.size())
{
    // Each descriptor holds the column's name, its type code, its position and fixed fields, with
    // the declared width only for Text columns.
    m_head = "{\"table\":[";
    for (size_t k = 0; k < m_columns.size(); ++k) {
        const ColumnDef &c = m_columns[k];
        if (c.name == "table")
            throw std::invalid_argument("a table column cannot be named table");
        if (k)
            m_head += ',';
        m_head += '[';
        appendJsonString(m_head, c.name);
        m_head += ',';
        appendJsonInt(m_head, dataType(c.type));
        m_head += ',';
        appendJsonInt(m_head, int64_t(k));
        m_head += ",0,0,";
        appendJsonInt(m_head, c.type == ColType::Text ? c.width : 0);
        m_head += ",0,0,true,false,0,false,false]";

        std::string &col = m_cols[k];
        // Each column text starts as ,"name":[ so the pieces can follow the head directly; a
        // column named table would repeat the head's own member name.
        col = ',';
        appendJsonString(col, c.name);
        col += ":[";
    }
    m_head += ']';
}

std::string &JsonTableWriter::next()
{
    // Throws before writing anything when the row already has a cell for every column.
    if (m_cell >= m_columns.size())
        throw std::logic_error("result row has more cells than its "
                               + std::to_string(m_columns.size()) + " columns");
    std::string &out = m_cols[m_cell++];
    // The comma goes before every cell after the first row, since m_rows counts only finished
    // rows: for columns id and name and rows (5,"a") and (7,"b"), the id piece grows from ,"id":[5
    // to ,"id":[5,7 and the table ends as {"table":[...],"id":[5,7],"name":["a","b"]}.
    if (m_rows)
        out += ',';
    return out;
}

void JsonTableWriter::null()
{
    next() += "null";
}

void JsonTableWriter::text(std::string_view utf8)
{
    cell(DbCell::fromText(utf8));
}

void JsonTableWriter::cell(const DbCell &v)
{
    // The type is read before next() moves the counter; past the last column Text is only used to
    // pick a branch, and next() then throws, so nothing is written.
    const ColType type = m_cell < m_columns.size() ? m_columns[m_cell].type : ColType::Text;
    std::string &out = next();
    if (v.isNull()) {
        out += "null";
        return;
    }
    switch (type) {
    case ColType::Int:
    case ColType::Int64: appendJsonInt(out, v.toInt()); break;
    case ColType::Double:
    case ColType::Money: appendJsonDouble(out, v.toDouble()); break;
    case ColType::Bool: out += v.toInt() ? "true" : "false"; break;
    case ColType::Date:
    case ColType::DateTime: {
        // Only text and blob cells carry date text; any other kind passes an empty view, and when
        // the conversion reports failure the cell is written as null.
        std::string_view s = v.kind == DbValue::Text || v.kind == DbValue::Blob
                                 ? v.s
                                 : std::string_view();
        if (storageDateToTable(s, type == ColType::DateTime, m_scratch))
            appendJsonString(out, m_scratch);
        else
            out += "null";
        break;
    }
    case ColType::Blob: {
        // Blob bytes become an array of numbers from 0 to 255; for example bytes 01 FF give
        // [1,255].
        out += '[';
        for (size_t k = 0; k < v.s.size(); ++k) {
            if (k)
                out += ',';
            appendJsonInt(out, static_cast<unsigned char>(v.s[k]));
        }
        out += ']';
        break;
    }
    case ColType::Text: appendJsonString(out, v.text(m_scratch)); break;
    }
}

void JsonTableWriter::endRow()
{
    if (m_cell != m_columns.size())
        throw std::logic_error("result row has " + std::to_string(m_cell) + " cells for "
                               + std::to_string(m_columns.size()) + " columns");
    // Resetting the counter and counting the row makes the cells of the next row start with a
    // comma.
    m_cell = 0;
    ++m_rows;
}

std::vector<std::string> JsonTableWriter::takeColumns()
{
    for (std::string &col : m_cols)
        col += ']';
    // With no columns there is still one piece holding only the closing brace, so head plus pieces
    // makes a complete object such as {"table":[]}.
    if (m_cols.empty())
        m_cols.emplace_back();
    m_cols.back() += '}';
    m_rows = 0;
    return std::move(m_cols);
}

void appendJsonTable(std::string &out, const ResultSet &rs)
{
    // Nothing is added to out until every row has passed endRow, so a row whose length differs
    // from the column count throws with out unchanged.
    JsonTableWriter w(rs.columns);
    for (const DbRow &row : rs.rows) {
        for (const DbValue &v : row)
            w.cell(v);
        w.endRow();
    }
    out += w.head();
    for (const std::string &col : w.takeColumns())
        out += col;
}

} // namespace standin
