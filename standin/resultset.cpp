#include "resultset.h"

#include <cctype>

namespace standin {

int ResultSet::indexOf(const std::string &name) const
{
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].name == name)
            return int(k);
    }
    return -1;
}

namespace {

// Splits "YYYY-MM-DD[ hh:nn:ss[.zzz]]" into its digit groups.
bool splitDate(const std::string &in, std::string &date, std::string &time, std::string &ms)
{
    if (in.size() < 10 || in[4] != '-' || in[7] != '-')
        return false;
    for (int k : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(in[k])))
            return false;
    }
    date = in.substr(0, 4) + in.substr(5, 2) + in.substr(8, 2);
    time = "00:00:00";
    ms = "000";
    if (in.size() >= 19 && (in[10] == ' ' || in[10] == 'T'))
        time = in.substr(11, 8);
    if (in.size() >= 23 && in[19] == '.')
        ms = in.substr(20, 3);
    return true;
}

} // namespace

bool storageDateToPacket(const std::string &in, bool withTime, std::string &out)
{
    std::string d, t, ms;
    if (!splitDate(in, d, t, ms))
        return false;
    out = withTime ? d + "T" + t + ms : d;
    return true;
}

bool storageDateToTable(const std::string &in, bool withTime, std::string &out)
{
    std::string d, t, ms;
    if (!splitDate(in, d, t, ms))
        return false;
    std::string iso = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    out = withTime ? iso + " " + t + "." + ms : iso;
    return true;
}

} // namespace standin
