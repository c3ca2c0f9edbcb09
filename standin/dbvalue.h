// One cell of a stored row or of a result: null, integer, real, text or bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct DbValue
{
    enum Kind { Null, Int, Real, Text, Blob };

    Kind kind = Null;
    int64_t i = 0;
    double d = 0;
    std::string s; // text (UTF-8) or the bytes of a blob

    DbValue() = default;
    DbValue(int v) : kind(Int), i(v) {}
    DbValue(int64_t v) : kind(Int), i(v) {}
    DbValue(double v) : kind(Real), d(v) {}
    DbValue(bool v) : kind(Int), i(v ? 1 : 0) {}
    DbValue(std::string v) : kind(Text), s(std::move(v)) {}
    DbValue(const char *v) : kind(Text), s(v) {}
    static DbValue blob(std::string bytes)
    {
        DbValue v;
        v.kind = Blob;
        v.s = std::move(bytes);
        return v;
    }

    bool isNull() const { return kind == Null; }
    int64_t toInt() const;
    double toDouble() const;
    std::string toText() const;
};

struct DbCell;

using DbRow = std::vector<DbValue>;

// A cell seen in place: a stored value or a cell of the row a query is on, whose
// text stays valid until the query moves to its next row. Writers format cells
// through it, so rows streamed from the database need no copy of their texts.
struct DbCell
{
    DbValue::Kind kind = DbValue::Null;
    int64_t i = 0;
    double d = 0;
    std::string_view s; // text (UTF-8) or bytes; empty for the other kinds

    DbCell() = default;
    DbCell(const DbValue &v) : kind(v.kind), i(v.i), d(v.d), s(v.s) {}
    static DbCell fromText(std::string_view utf8)
    {
        DbCell c;
        c.kind = DbValue::Text;
        c.s = utf8;
        return c;
    }

    bool isNull() const { return kind == DbValue::Null; }
    DbValue value() const; // a copy that owns its text
    int64_t toInt() const;
    double toDouble() const;
    // The cell as text: a view of a text or blob, else written into `scratch`.
    std::string_view text(std::string &scratch) const;
};

} // namespace standin
