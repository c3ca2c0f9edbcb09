#include "dbvalue.h"

#include "jsonvalue.h"

#include <cmath>
#include <cstdlib>

namespace standin {

int64_t DbValue::toInt() const
{
    switch (kind) {
    case Int: return i;
    case Real: return static_cast<int64_t>(std::llround(d));
    case Text: return std::strtoll(s.c_str(), nullptr, 10);
    default: return 0;
    }
}

double DbValue::toDouble() const
{
    switch (kind) {
    case Int: return double(i);
    case Real: return d;
    case Text: return std::strtod(s.c_str(), nullptr);
    default: return 0;
    }
}

std::string DbValue::toText() const
{
    switch (kind) {
    case Int: return std::to_string(i);
    case Real: return shortestDouble(d);
    case Text:
    case Blob: return s;
    default: return std::string();
    }
}

} // namespace standin
