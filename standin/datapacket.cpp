/*
 * Produces client-dataset data packets: a METADATA head with one FIELD per column, then one ROW
 * element per row with one attribute per non-null cell. The constructor writes the head and the
 * opening of each column's attribute in the chosen form. Callers then give exactly one cell per
 * column through cell, text or cells before each endRow, and finish appends the tail and moves the
 * text out. In JsonString form every piece is escaped as the inside of a JSON string while it is
 * appended, so attribute quotes are written as \" and the packet sits between two quote
 * characters.
 */
#include "datapacket.h"

#include "jsonvalue.h"

#include <cstring>
#include <stdexcept>

namespace standin {

// A name starts with a letter, an underscore or any byte of 0x80 and above (so UTF-8 letters
// pass), then continues with those, digits, '-' or '.'. Names go into the head and the attributes
// unescaped, so this check also keeps out quotes and other markup characters.
bool isValidFieldName(const std::string &name)
{
    if (name.empty() || name == "RowState")
        return false;
    auto startOk = [](unsigned char c) {
        return c == '_' || c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    if (!startOk(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name) {
        if (!(startOk(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    }
    return true;
}

void appendXmlAttribute(std::string &out, std::string_view s, bool forJson)
{
    // run marks the start of the pending stretch of unchanged bytes; each replaced byte flushes
    // that stretch and skips itself, so plain text is copied in large pieces. Bytes of 0x80 and
    // above reach the default branch and are kept, so UTF-8 passes through.
    size_t run = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        const char *rep = nullptr;
        switch (c) {
        case '&': rep = "&amp;"; break;
        case '<': rep = "&lt;"; break;
        case '>': rep = "&gt;"; break;
        case '"': rep = "&quot;"; break;
        case '\r': rep = "&#13;"; break;
        case '\n': rep = "&#10;"; break;
        case '\t': rep = "&#9;"; break;
        // The replacement entities contain no character JSON must escape, so doubling the
        // backslash is all the JSON form adds.
        case '\\':
            if (!forJson)
                continue;
            rep = "\\\\";
            break;
        default:
            if (c >= 0x20 && c != 0x7F)
                continue;
            rep = ""; // other control characters are dropped
        }
        out.append(s.data() + run, k - run);
        out += rep;
        run = k + 1;
    }
    out.append(s.data() + run, s.size() - run);
}

namespace {

const char *fieldType(ColType t)
{
    switch (t) {
    case ColType::Int: return "i4";
    case ColType::Int64: return "i8";
    case ColType::Double:
    case ColType::Money: return "r8";
    case ColType::Text: return "string.uni";
    case ColType::Bool: return "boolean";
    case ColType::Date: return "date";
    case ColType::DateTime: return "dateTime";
    case ColType::Blob: return "bin.hex";
    }
    return "string.uni";
}

void appendHex(std::string &out, std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
}

} // namespace

DataPacketWriter::DataPacketWriter(const std::vector<ColumnDef> &columns, Form form)
    : m_columns(columns), m_form(form)
{
    std::string xml = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                      "<METADATA><FIELDS>";
    for (const auto &c : m_columns) {
        if (!isValidFieldName(c.name))
            throw std::invalid_argument("invalid data packet field name: " + c.name);
        xml += "<FIELD attrname=\"";
        xml += c.name;
        xml += "\" fieldtype=\"";
        xml += fieldType(c.type);
        xml += '"';
        if (c.type == ColType::Text && c.width > 0)
            xml += " WIDTH=\"" + std::to_string(c.width) + "\"";
        if (c.type == ColType::Money)
            xml += " SUBTYPE=\"Money\"";
        xml += "/>";
        // The quote that opens a value is \" in the JSON form; cell closes every written value
        // with the matching quote in the same form.
        m_attribute.push_back(m_form == Form::Xml ? " " + c.name + "=\""
                                                  : " " + c.name + "=\\\"");
    }
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    m_lastNumber.resize(m_columns.size());
    if (m_form == Form::Xml) {
        m_out = std::move(xml);
    } else {
        m_out = "\"";
        appendJsonEscaped(m_out, xml);
    }
    m_headSize = m_out.size();
}

void DataPacketWriter::escaped(std::string_view s)
{
    if (m_form == Form::Xml)
        m_out += s;
    else
        appendJsonEscaped(m_out, s);
}

void DataPacketWriter::text(std::string_view utf8)
{
    cell(DbCell::fromText(utf8));
}

void DataPacketWriter::cell(const DbCell &v)
{
    if (m_cell >= m_columns.size())
        throw std::logic_error("result row has more cells than its "
                               + std::to_string(m_columns.size()) + " columns");
    const size_t k = m_cell++;
    // The first cell opens the element even when it is null; a null then only leaves its attribute
    // out, and m_cell has already advanced.
    if (k == 0)
        m_out += "<ROW";
    if (v.isNull())
        return;
    const ColumnDef &c = m_columns[k];
    m_out += m_attribute[k];
    switch (c.type) {
    case ColType::Int:
    case ColType::Int64: appendJsonInt(m_out, v.toInt()); break;
    case ColType::Double:
    case ColType::Money: {
        const double d = v.toDouble();
        LastNumber &last = m_lastNumber[k];
        // The cached text is reused when the double's bits equal the last one's; comparing bytes
        // rather than with == keeps 0.0 and -0.0 apart and lets a NaN match itself.
        if (last.text.empty() || std::memcmp(&last.value, &d, sizeof d) != 0) {
            last.value = d;
            last.text.clear();
            appendJsonDouble(last.text, d);
        }
        m_out += last.text;
        break;
    }
    case ColType::Bool: m_out += v.toInt() ? "TRUE" : "FALSE"; break;
    case ColType::Date:
    case ColType::DateTime: {
        // Only text or blob storage is read as a date; other kinds give an empty view. When
        // storageDateToPacket reports failure, nothing is escaped in, leaving the attribute
        // present with an empty value.
        const std::string_view s = v.kind == DbValue::Text || v.kind == DbValue::Blob
                                       ? v.s
                                       : std::string_view();
        if (storageDateToPacket(s, c.type == ColType::DateTime, m_scratch))
            escaped(m_scratch);
        break;
    }
    case ColType::Blob: appendHex(m_out, v.s); break;
    case ColType::Text:
        appendXmlAttribute(m_out, v.text(m_scratch), m_form == Form::JsonString);
        break;
    }
    m_out += m_form == Form::Xml ? "\"" : "\\\"";
}

void DataPacketWriter::cells(std::string_view written, size_t count)
{
    if (m_cell + count > m_columns.size())
        throw std::logic_error("result row has more cells than its "
                               + std::to_string(m_columns.size()) + " columns");
    m_out += written;
    m_cell += count;
}

void DataPacketWriter::endRow()
{
    if (m_cell != m_columns.size())
        throw std::logic_error("result row has " + std::to_string(m_cell) + " cells for "
                               + std::to_string(m_columns.size()) + " columns");
    // With no columns cell is never called, so endRow opens the element itself and each row
    // becomes <ROW/>.
    if (m_columns.empty())
        m_out += "<ROW";
    m_out += "/>";
    m_cell = 0;
}

std::string DataPacketWriter::finish()
{
    m_out += "</ROWDATA></DATAPACKET>";
    if (m_form == Form::JsonString)
        m_out += '"';
    return std::move(m_out);
}

std::string writeDataPacket(const ResultSet &rs, DataPacketWriter::Form form)
{
    DataPacketWriter w(rs.columns, form);
    for (const DbRow &row : rs.rows) {
        for (const DbValue &v : row)
            w.cell(v);
        w.endRow();
    }
    return w.finish();
}

} // namespace standin
