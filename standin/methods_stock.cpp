// Stock search, new and campaign stocks, stock pictures.
#include "methodhelpers.h"

#include "datapacket.h"
#include "media.h"
#include "textfold.h"

#include <algorithm>

namespace standin {

namespace {

// Returns an empty packet that has only the columns when there are no search terms or no matches.
// Otherwise it keeps at most 8 terms, finds up to searchLimit stock indexes, and writes one row
// for each match using the pricing for the session's CARINO.
std::string StokAraGetirOrvan(Call &c)
{
    const SessionRecord &s = c.session(1);
    std::vector<std::string> terms = searchTerms(c.s(0));
    ResultSet rs;
    addStockColumns(rs, StockList::Search);
    DataPacketWriter w(rs.columns, DataPacketWriter::Form::JsonString);
    if (terms.empty())
        return w.finish();
    if (terms.size() > 8)
        terms.resize(8);
    // Holding the shared_ptr keeps this snapshot alive until every row has been written.
    const std::shared_ptr<const StockSnapshot> stocks = c.app.stocks.current(c.db);
    // A negative searchLimit is clamped to 0 before conversion; without the clamp, it would become
    // a huge size_t.
    const std::vector<uint32_t> found =
        stocks->find(terms, size_t(std::max(0, c.app.options.searchLimit)));
    if (found.empty())
        return w.finish();
    // About 1 KB of output is reserved for each matched stock.
    w.reserve(found.size() * 1024);
    const Pricing p = loadPricing(c.db, s.CARINO);
    // The brand rates are computed once from the pricing and shared by every row.
    const std::vector<double> brandRates = stocks->brandRates(p);
    for (uint32_t k : found)
        stocks->writeSearchRow(w, k, p, brandRates);
    return w.finish();
}

// The new or campaign stocks: the first of them in code order.
std::string stockList(Call &c, const char *where, int carino, StockList list)
{
    ResultSet rs;
    addStockColumns(rs, list);
    DataPacketWriter w(rs.columns, DataPacketWriter::Form::JsonString);
    if (list == StockList::Campaign && c.i(1) == 4) // customers of type 4 get no campaigns
        return w.finish();
    const Pricing p = loadPricing(c.db, carino);
    // The where text is placed directly into the SQL; here it comes only from the fixed literals
    // of the two callers. The limit is bound as a parameter and uses the same searchLimit option
    // as the search.
    c.db.forEachRow(std::string(kStockSelect) + " WHERE " + where + " ORDER BY s.kod LIMIT ?",
                    {c.app.options.searchLimit},
                    [&](const DbCell *row, size_t) { writeStockRow(w, row, p, list); });
    return w.finish();
}

std::string YenilerVer2(Call &c)
{
    return stockList(c, "s.yeni = 1", c.i(0), StockList::New);
}

std::string KampanyaliVer2(Call &c)
{
    return stockList(c, "s.kampanya > 0", c.i(0), StockList::Campaign);
}

// Returns an empty stream when the stock does not exist or its resim column is not 1; otherwise it
// returns the JPEG built from the stock's name and brand.
std::string ResimVer5(Call &c)
{
    QueryResult q = c.db.query("SELECT adi, marka, resim FROM stok WHERE stokno = ?", {c.i(0)});
    if (q.empty() || q.rows[0][2].toInt() != 1)
        return resultStream(std::string());
    return resultStream(stockPictureJpeg(c.i(0), q.rows[0][0].toText(), q.rows[0][1].toText()));
}

} // namespace

// Each method is registered with its argument names and types, in the order the arguments are
// passed.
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
