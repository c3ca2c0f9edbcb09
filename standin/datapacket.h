// Writes a result as an XML client-dataset data packet.
#pragma once

#include "resultset.h"

#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Builds a data packet one row at a time, either as XML or directly as the JSON
// string that carries it in an answer (the XML escaped for JSON as it is
// written, so a packet answer is written once, not written and then escaped).
class DataPacketWriter
{
public:
    enum class Form { Xml, JsonString };

    // Throws std::invalid_argument for a field name that cannot be carried.
    DataPacketWriter(const std::vector<ColumnDef> &columns, Form form);

    // The cells of a row, in column order; a null cell leaves its attribute out.
    void cell(const DbCell &v);
    void text(std::string_view utf8); // a text cell, in the column's form
    // Cells written earlier by a writer of the same columns and form, taken as
    // they are: `count` cells from the current one on (with the row's start
    // when they begin it).
    void cells(std::string_view written, size_t count);
    // Ends the row; throws std::logic_error when it has not one cell per column.
    void endRow();

    // The packet written so far (its head, then the rows), for a caller that
    // keeps pieces of rows.
    const std::string &written() const { return m_out; }
    // Forgets the rows written so far (a caller that has taken them).
    void clearRows() { m_out.resize(m_headSize); }
    // Room for about this many bytes of rows, when the caller can tell.
    void reserve(size_t bytes) { m_out.reserve(m_headSize + bytes + 32); }
    // The whole packet: head, rows and tail. The writer is spent.
    std::string finish();

private:
    void escaped(std::string_view s);

    std::vector<ColumnDef> m_columns;
    Form m_form;
    std::vector<std::string> m_attribute; // ' NAME="' per column, in the form
    // The last number written in each column and its text: discount rates and
    // many prices repeat from row to row.
    struct LastNumber
    {
        double value = 0;
        std::string text;
    };
    std::vector<LastNumber> m_lastNumber;
    std::string m_out;  // the head, then the rows
    size_t m_headSize = 0;
    size_t m_cell = 0;
    std::string m_scratch;
};

// A whole result as a data packet, by default its XML text.
std::string writeDataPacket(const ResultSet &rs,
                            DataPacketWriter::Form form = DataPacketWriter::Form::Xml);

// XML attribute text: & < > " escaped, CR LF TAB as character references,
// other C0 controls dropped (XML 1.0 cannot carry them). With forJson, the
// result is also escaped as the inside of a JSON string (only "\" needs it).
void appendXmlAttribute(std::string &out, std::string_view utf8, bool forJson = false);

bool isValidFieldName(const std::string &name);

} // namespace standin
