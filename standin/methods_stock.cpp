// Stock search, new and campaign stocks, stock pictures.
#include "methodhelpers.h"

#include "datapacket.h"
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
    DataPacketWriter w(rs.columns, DataPacketWriter::Form::JsonString);
    if (terms.empty())
        return w.finish();
    if (terms.size() > 8)
        terms.resize(8);
    const std::vector<int> found =
        c.app.stockSearch.find(c.db, terms, size_t(std::max(0, c.app.options.searchLimit)));
    if (found.empty())
        return w.finish();
    // The found stocks are read in chunks, each written where it comes; the rows
    // are then put back in code order.
    std::unordered_map<int, size_t> position;
    for (size_t k = 0; k < found.size(); ++k)
        position.emplace(found[k], k);
    struct Placed
    {
        size_t position, from, to;
    };
    std::vector<Placed> placed;
    placed.reserve(found.size());
    w.reserve(found.size() * 1024);
    const Pricing p = loadPricing(c.db, s.CARINO);
    const size_t chunk = 500;
    for (size_t from = 0; from < found.size(); from += chunk) {
        std::string sql = std::string(kStockSelect) + " WHERE s.stokno IN (";
        std::vector<DbValue> params;
        for (size_t k = from; k < std::min(found.size(), from + chunk); ++k) {
            sql += k == from ? "?" : ",?";
            params.push_back(found[k]);
        }
        sql += ")";
        c.db.forEachRow(sql, params, [&](const DbCell *row, size_t) {
            const size_t start = w.rows().size();
            writeStockRow(w, row, p, StockList::Search);
            placed.push_back({position.at(int(row[0].toInt())), start, w.rows().size()});
        });
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed &a, const Placed &b) { return a.position < b.position; });
    std::vector<std::string_view> ordered;
    ordered.reserve(placed.size());
    for (const Placed &r : placed)
        ordered.push_back(std::string_view(w.rows()).substr(r.from, r.to - r.from));
    return w.finish(ordered);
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
