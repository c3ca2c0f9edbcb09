#pragma once

// Small parsers for the ASCII value forms of server answers (numbers, dates,
// times), shared by the table and data packet decoders. Each reads exactly the
// bytes [p, end) it is given and never past end.

#include <QtGlobal>

namespace orvan::valueparse {

// Powers of ten that a double holds exactly: a mantissa of up to 2^53 times or
// divided by one of them is the correctly rounded value of its decimal text.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads exactly `count` decimal digits at p.
bool readDigits(const char *p, const char *end, int count, int &value);

// A decimal integer: optional '-', digits, nothing else; within [min, max].
bool parseInteger(const char *p, const char *end, qint64 min, qint64 max, qint64 &value);

// A finite number: optional '-', digits with an optional '.' fraction, optional
// exponent ("1234.5", "-0.25", "1E-5", "2.5e+10"). No blanks, no grouping.
bool parseNumber(const char *p, const char *end, double &value);

// YYYY-MM-DD (dashes) or YYYYMMDD; a valid calendar date. Consumes it from p.
bool readDate(const char *&p, const char *end, bool dashes, qint64 &julianDay);

// hh:nn:ss, hours 0-23; consumes it from p; milliseconds since midnight.
bool readTime(const char *&p, const char *end, int &msecs);

} // namespace orvan::valueparse
