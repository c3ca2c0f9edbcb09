// Stock search, new and campaign stocks, stock pictures.
#include "methodhelpers.h"

#include "media.h"
#include "textfold.h"

#include <algorithm>
#include <unordered_map>

namespace standin {

namespace {

std::string StokAraGetirOrvan(Call &c)
{
    const SessionRecord &s = c.session(1);
    std::vector<std::string> terms = searchTerms(c.s(0));
    ResultSet rs;
    addStockColumns(rs, StockList::Search);
    if (terms.empty())
        return resultPacket(rs);
    if (terms.size() > 8)
        terms.resize(8);
    const std::vector<int> found =
        c.app.stockSearch.find(c.db, terms, size_t(std::max(0, c.app.options.searchLimit)));
    if (found.empty())
        return resultPacket(rs);
    // The rows of the found stocks, read in chunks and put back in code order.
    std::unordered_map<int, size_t> position;
    for (size_t k = 0; k < found.size(); ++k)
        position.emplace(found[k], k);
    std::vector<std::pair<size_t, DbRow>> rows;
    rows.reserve(found.size());
    QueryResult q;
    const size_t chunk = 500;
    for (size_t from = 0; from < found.size(); from += chunk) {
        std::string sql = std::string(kStockSelect) + " WHERE s.stokno IN (";
        std::vector<DbValue> params;
        for (size_t k = from; k < std::min(found.size(), from + chunk); ++k) {
            sql += k == from ? "?" : ",?";
            params.push_back(found[k]);
        }
        sql += ")";
        q = c.db.query(sql, params);
        for (DbRow &row : q.rows)
            rows.emplace_back(position.at(int(row[0].toInt())), std::move(row));
    }
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    Pricing p = loadPricing(c.db, s.CARINO);
    rs.rows.reserve(rows.size());
    for (const auto &row : rows)
        addStockRow(rs, q, row.second, p, StockList::Search);
    return resultPacket(rs);
}

std::string YenilerVer2(Call &c)
{
    ResultSet rs;
    addStockColumns(rs, StockList::New);
    QueryResult q = c.db.query(std::string(kStockSelect)
                               + " WHERE s.yeni = 1 ORDER BY s.kod LIMIT ?",
                               {c.app.options.searchLimit});
    Pricing p = loadPricing(c.db, c.i(0));
    for (const DbRow &row : q.rows)
        addStockRow(rs, q, row, p, StockList::New);
    return resultPacket(rs);
}

std::string KampanyaliVer2(Call &c)
{
    ResultSet rs;
    addStockColumns(rs, StockList::Campaign);
    if (c.i(1) == 4) // customers of type 4 are not offered campaigns
        return resultPacket(rs);
    QueryResult q = c.db.query(std::string(kStockSelect)
                               + " WHERE s.kampanya > 0 ORDER BY s.kod LIMIT ?",
                               {c.app.options.searchLimit});
    Pricing p = loadPricing(c.db, c.i(0));
    for (const DbRow &row : q.rows)
        addStockRow(rs, q, row, p, StockList::Campaign);
    return resultPacket(rs);
}

std::string ResimVer5(Call &c)
{
    QueryResult q = c.db.query("SELECT adi, marka, resim FROM stok WHERE stokno = ?", {c.i(0)});
    if (q.empty() || q.rows[0][2].toInt() != 1)
        return resultStream(std::string());
    return resultStream(stockPictureJpeg(c.i(0), q.rows[0][0].toText(), q.rows[0][1].toText()));
}

} // namespace

void registerStockMethods(MethodRegistry &r)
{
    r.add("StokAraGetirOrvan", {{"kod", ArgType::Text}, {"bilgi", ArgType::Session}},
          StokAraGetirOrvan);
    r.add("YenilerVer2", {{"carino", ArgType::Int32}}, YenilerVer2);
    r.add("KampanyaliVer2", {{"cario", ArgType::Int32}, {"satici", ArgType::Int32}},
          KampanyaliVer2);
    r.add("ResimVer5", {{"stokno", ArgType::Int32}}, ResimVer5);
}

} // namespace standin
