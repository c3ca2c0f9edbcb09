/*
 * Converts between the owning DbValue and the viewing DbCell; DbValue's converters wrap the value
 * in a DbCell and delegate, so each conversion rule exists once.
 */
#include "dbvalue.h"

#include "jsonvalue.h"

#include <cmath>
#include <cstdlib>

namespace standin {

DbValue DbCell::value() const
{
    switch (kind) {
    case DbValue::Int: return DbValue(i);
    case DbValue::Real: return DbValue(d);
    case DbValue::Text: return DbValue(std::string(s));
    case DbValue::Blob: return DbValue::blob(std::string(s));
    default: return DbValue();
    }
}

int64_t DbCell::toInt() const
{
    switch (kind) {
    case DbValue::Int: return i;
    // Rounds to nearest with halves away from zero: 2.5 gives 3, -2.5 gives -3.
    case DbValue::Real: return static_cast<int64_t>(std::llround(d));
    // The view is copied because it need not end in a null byte; strtoll reads a decimal prefix,
    // so "12abc" gives 12 and non-numeric text gives 0.
    case DbValue::Text: return std::strtoll(std::string(s).c_str(), nullptr, 10);
    default: return 0;
    }
}

double DbCell::toDouble() const
{
    switch (kind) {
    case DbValue::Int: return double(i);
    case DbValue::Real: return d;
    case DbValue::Text: return std::strtod(std::string(s).c_str(), nullptr);
    default: return 0;
    }
}

std::string_view DbCell::text(std::string &scratch) const
{
    switch (kind) {
    case DbValue::Int:
        scratch.clear();
        appendJsonInt(scratch, i);
        return scratch;
    case DbValue::Real:
        scratch.clear();
        appendJsonDouble(scratch, d);
        return scratch;
    case DbValue::Text:
    // A blob comes back as its raw bytes.
    case DbValue::Blob: return s;
    default: return std::string_view();
    }
}

int64_t DbValue::toInt() const
{
    return DbCell(*this).toInt();
}

double DbValue::toDouble() const
{
    return DbCell(*this).toDouble();
}

std::string DbValue::toText() const
{
    std::string scratch;
    return std::string(DbCell(*this).text(scratch));
}

} // namespace standin
