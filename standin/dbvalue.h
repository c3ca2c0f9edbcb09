// One cell of a stored row or of a result: null, integer, real, text or bytes.
#pragma once

#include <cstdint>
#include <string>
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

using DbRow = std::vector<DbValue>;

} // namespace standin
