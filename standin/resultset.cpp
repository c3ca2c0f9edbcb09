/*
 * Finds columns by name and converts storage date texts into two wire forms. Both converters share
 * splitDate, which checks the date digits and dashes and takes the time and milliseconds only when
 * the text has them. For example, "2024-03-05 14:07:09" becomes "20240305T14:07:09000" in packet
 * form and "2024-03-05 14:07:09.000" in table form.
 */
#include "resultset.h"

#include <cctype>

namespace standin {

// This is a linear scan that returns the first column with that name, or -1 when none has it.
int ResultSet::indexOf(const std::string &name) const
{
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].name == name)
            return int(k);
    }
    return -1;
}

namespace {

// The digit groups of "YYYY-MM-DD[ hh:nn:ss[.zzz]]": date "YYYYMMDD", time
// "hh:nn:ss" and milliseconds "zzz" (midnight and 000 where the text has none).
struct DateParts
{
    char date[8];
    std::string_view time = "00:00:00";
    std::string_view ms = "000";
};

bool splitDate(std::string_view in, DateParts &p)
{
    // Only the eight date digits are checked; the time and millisecond parts are copied as they
    // stand.
    if (in.size() < 10 || in[4] != '-' || in[7] != '-')
        return false;
    for (int k : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(in[k])))
            return false;
    }
    const int from[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k)
        p.date[k] = in[from[k]];
    // The date and time may be separated by either a space or 'T'.
    if (in.size() >= 19 && (in[10] == ' ' || in[10] == 'T'))
        p.time = in.substr(11, 8);
    if (in.size() >= 23 && in[19] == '.')
        p.ms = in.substr(20, 3);
    return true;
}

} // namespace

bool storageDateToPacket(std::string_view in, bool withTime, std::string &out)
{
    DateParts p;
    if (!splitDate(in, p))
        return false;
    out.assign(p.date, 8);
    if (withTime) {
        out += 'T';
        out += p.time;
        out += p.ms;
    }
    return true;
}

bool storageDateToTable(std::string_view in, bool withTime, std::string &out)
{
    DateParts p;
    if (!splitDate(in, p))
        return false;
    out.assign(p.date, 4);
    out += '-';
    out.append(p.date + 4, 2);
    out += '-';
    out.append(p.date + 6, 2);
    if (withTime) {
        out += ' ';
        out += p.time;
        out += '.';
        out += p.ms;
    }
    return true;
}

} // namespace standin
