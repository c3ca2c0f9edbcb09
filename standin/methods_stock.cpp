// Stock search, new and campaign stocks, stock pictures.
#include "methodhelpers.h"

#include "media.h"
#include "textfold.h"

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
    std::string sql = kStockSelect;
    std::vector<DbValue> params;
    for (size_t k = 0; k < terms.size(); ++k) {
        sql += k == 0 ? " WHERE " : " AND ";
        sql += "instr(s.arama, ?) > 0";
        params.push_back(terms[k]);
    }
    sql += " ORDER BY s.kod LIMIT ?";
    params.push_back(c.app.options.searchLimit);
    QueryResult q = c.db.query(sql, params);
    Pricing p = loadPricing(c.db, s.CARINO);
    rs.rows.reserve(q.rows.size());
    for (const DbRow &row : q.rows)
        addStockRow(rs, q, row, p, StockList::Search);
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
