#include "jsontable.h"

#include "jsonvalue.h"

#include <stdexcept>

namespace standin {

namespace {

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

void appendCell(std::string &out, const ColumnDef &c, const DbValue &v)
{
    if (v.isNull()) {
        out += "null";
        return;
    }
    switch (c.type) {
    case ColType::Int:
    case ColType::Int64: appendJsonInt(out, v.toInt()); break;
    case ColType::Double:
    case ColType::Money: appendJsonDouble(out, v.toDouble()); break;
    case ColType::Bool: out += v.toInt() ? "true" : "false"; break;
    case ColType::Date:
    case ColType::DateTime: {
        std::string t;
        if (storageDateToTable(v.toText(), c.type == ColType::DateTime, t))
            appendJsonString(out, t);
        else
            out += "null";
        break;
    }
    case ColType::Blob: {
        out += '[';
        for (size_t k = 0; k < v.s.size(); ++k) {
            if (k)
                out += ',';
            appendJsonInt(out, static_cast<unsigned char>(v.s[k]));
        }
        out += ']';
        break;
    }
    case ColType::Text: appendJsonString(out, v.toText()); break;
    }
}

} // namespace

void appendJsonTable(std::string &out, const ResultSet &rs)
{
    out += "{\"table\":[";
    for (size_t k = 0; k < rs.columns.size(); ++k) {
        const ColumnDef &c = rs.columns[k];
        if (c.name == "table")
            throw std::invalid_argument("a table column cannot be named table");
        if (k)
            out += ',';
        out += '[';
        appendJsonString(out, c.name);
        out += ',';
        appendJsonInt(out, dataType(c.type));
        out += ',';
        appendJsonInt(out, int64_t(k));
        out += ",0,0,";
        appendJsonInt(out, c.type == ColType::Text ? c.width : 0);
        out += ",0,0,true,false,0,false,false]";
    }
    for (const auto &row : rs.rows) {
        if (row.size() != rs.columns.size())
            throw std::logic_error("result row has " + std::to_string(row.size())
                                   + " cells for " + std::to_string(rs.columns.size())
                                   + " columns");
    }
    out += ']';
    for (size_t k = 0; k < rs.columns.size(); ++k) {
        out += ',';
        appendJsonString(out, rs.columns[k].name);
        out += ":[";
        for (size_t r = 0; r < rs.rows.size(); ++r) {
            if (r)
                out += ',';
            const DbRow &row = rs.rows[r];
            appendCell(out, rs.columns[k], k < row.size() ? row[k] : DbValue());
        }
        out += ']';
    }
    out += '}';
}

} // namespace standin
