#include "datapacket.h"

#include "jsonvalue.h"

#include <stdexcept>

namespace standin {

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

void appendXmlAttribute(std::string &out, const std::string &s)
{
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        default:
            if (c >= 0x20 && c != 0x7F)
                out += ch;
            // other control characters are dropped
        }
    }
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

void appendHex(std::string &out, const std::string &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
}

} // namespace

std::string writeDataPacket(const ResultSet &rs)
{
    std::string out;
    out.reserve(512 + rs.rows.size() * rs.columns.size() * 16);
    out += "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
           "<METADATA><FIELDS>";
    for (const auto &c : rs.columns) {
        if (!isValidFieldName(c.name))
            throw std::invalid_argument("invalid data packet field name: " + c.name);
        out += "<FIELD attrname=\"";
        out += c.name;
        out += "\" fieldtype=\"";
        out += fieldType(c.type);
        out += '"';
        if (c.type == ColType::Text && c.width > 0)
            out += " WIDTH=\"" + std::to_string(c.width) + "\"";
        if (c.type == ColType::Money)
            out += " SUBTYPE=\"Money\"";
        out += "/>";
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    std::string tmp;
    for (const auto &row : rs.rows) {
        if (row.size() != rs.columns.size())
            throw std::logic_error("result row has " + std::to_string(row.size())
                                   + " cells for " + std::to_string(rs.columns.size())
                                   + " columns");
    }
    for (const auto &row : rs.rows) {
        out += "<ROW";
        for (size_t k = 0; k < rs.columns.size() && k < row.size(); ++k) {
            const DbValue &v = row[k];
            if (v.isNull())
                continue;
            const ColumnDef &c = rs.columns[k];
            out += ' ';
            out += c.name;
            out += "=\"";
            switch (c.type) {
            case ColType::Int:
            case ColType::Int64: appendJsonInt(out, v.toInt()); break;
            case ColType::Double:
            case ColType::Money: out += shortestDouble(v.toDouble()); break;
            case ColType::Bool: out += v.toInt() ? "TRUE" : "FALSE"; break;
            case ColType::Date:
            case ColType::DateTime:
                if (storageDateToPacket(v.toText(), c.type == ColType::DateTime, tmp))
                    out += tmp;
                break;
            case ColType::Blob: appendHex(out, v.s); break;
            case ColType::Text: appendXmlAttribute(out, v.toText()); break;
            }
            out += '"';
        }
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

} // namespace standin
