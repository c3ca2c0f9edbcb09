/*
 * Keeps an in-memory snapshot of the stock search rows and rebuilds it only when the database's
 * version counter has grown. load reads every stock once and writes the cells that do not depend
 * on the customer with a JSON-string data-packet writer. It stores the three runs of cells (head,
 * middle, tail) in one shared string, with each brand as a number into a brand table.
 * writeSearchRow later stitches those runs around freshly computed price cells. Snapshots are
 * shared and never changed, so a search holding one keeps using it while a newer one replaces it.
 */
#include "stockcatalogue.h"

#include "datapacket.h"
#include "methodhelpers.h"

#include <unordered_map>

namespace standin {

// at is where this stock's cells begin in m_cells; head, middle and tail are the lengths of the
// three runs stored there back to back.
struct StockSnapshot::Stock
{
    StockFacts facts;
    uint32_t brand = 0;
    size_t at = 0;
    uint32_t head = 0, middle = 0, tail = 0;
};

StockSnapshot::StockSnapshot() = default;
StockSnapshot::~StockSnapshot() = default;

std::vector<double> StockSnapshot::brandRates(const Pricing &p) const
{
    // Indexed by brand number; a brand missing from the customer's brand map gets a rate of 0.
    std::vector<double> rates(m_brands.size(), 0.0);
    for (size_t b = 0; b < m_brands.size(); ++b) {
        auto r = p.brand.find(m_brands[b]);
        if (r != p.brand.end())
            rates[b] = r->second;
    }
    return rates;
}

void StockSnapshot::writeSearchRow(DataPacketWriter &w, uint32_t k, const Pricing &p,
                                   const std::vector<double> &brandRates) const
{
    const Stock &s = m_stocks[k];
    // Only the prices are computed per request, from the customer's pricing and this stock's brand
    // rate.
    const Prices x = stockPrices(p, s.facts, brandRates[s.brand], StockList::Search);
    const char *cells = m_cells.data() + s.at;
    // The runs lie end to end: at=1000, head=40, middle=25, tail=30 puts head at 1000..1039,
    // middle at 1040..1064 and tail at 1065..1094, and the price cells go between them in the
    // order load skipped them.
    w.cells(std::string_view(cells, s.head), kStockHeadCells);
    writeStockPrices(w, x, StockCells::Head);
    w.cells(std::string_view(cells + s.head, s.middle), kStockMiddleCells);
    writeStockPrices(w, x, StockCells::Tail);
    w.cells(std::string_view(cells + s.head + s.middle, s.tail), kStockTailCells);
    w.endRow();
}

std::shared_ptr<const StockSnapshot> StockCatalogue::current(DbConnection &db)
{
    // The version is read before the lock; two threads that both see a newer version load only
    // once, since the second finds the first's snapshot no older than what it read.
    const int64_t version = db.scalar("SELECT surum FROM stok_surum").toInt();
    // load runs under this mutex, so at most one rebuild happens at a time and other callers wait
    // for it.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Versions only grow: a snapshot read after this version was seen is as new.
    if (!m_current || m_current->m_version < version)
        m_current = load(db, version);
    return m_current;
}

std::shared_ptr<const StockSnapshot> StockCatalogue::load(DbConnection &db,
                                                          int64_t version) const
{
    auto snapshot = std::make_shared<StockSnapshot>();
    snapshot->m_version = version;
    auto index = std::make_shared<StockSearchIndex>();
    ResultSet rs;
    addStockColumns(rs, StockList::Search);
    // The rows are written by a writer of the search's columns, with the
    // customer's cells as zeros; only the other cells are kept.
    DataPacketWriter w(rs.columns, DataPacketWriter::Form::JsonString);
    // Zero prices keep the writer's columns in order; their bytes fall between the recorded
    // offsets and are never copied.
    const Prices none{};
    std::unordered_map<std::string, uint32_t> brands;
    std::string scratch;
    // In the order of the index on (kod, arama): the order searches answer in.
    db.forEachRow(std::string(kStockSelect) + " ORDER BY s.kod, s.arama, s.stokno", {},
                  [&](const DbCell *r, size_t) {
                      StockSnapshot::Stock s;
                      s.facts = stockFacts(r);
                      // Each distinct brand text gets the next number on first sight, e.g. brands
                      // A, B, A become 0, 1, 0.
                      const std::string marka(r[14].text(scratch));
                      auto b = brands.emplace(marka, uint32_t(snapshot->m_brands.size()));
                      if (b.second)
                          snapshot->m_brands.push_back(marka);
                      s.brand = b.first->second;
                      // rows is the writer's own buffer; offsets taken before and after each call
                      // mark exactly the bytes that call added.
                      const std::string &rows = w.written();
                      const size_t start = rows.size();
                      writeStockCells(w, r, s.facts, StockCells::Head);
                      const size_t headEnd = rows.size();
                      writeStockPrices(w, none, StockCells::Head);
                      const size_t middleStart = rows.size();
                      writeStockCells(w, r, s.facts, StockCells::Middle);
                      const size_t middleEnd = rows.size();
                      writeStockPrices(w, none, StockCells::Tail);
                      const size_t tailStart = rows.size();
                      writeStockCells(w, r, s.facts, StockCells::Tail);
                      const size_t tailEnd = rows.size();
                      w.endRow();
                      s.at = snapshot->m_cells.size();
                      s.head = uint32_t(headEnd - start);
                      s.middle = uint32_t(middleEnd - middleStart);
                      s.tail = uint32_t(tailEnd - tailStart);
                      snapshot->m_cells.append(rows, start, s.head);
                      snapshot->m_cells.append(rows, middleStart, s.middle);
                      snapshot->m_cells.append(rows, tailStart, s.tail);
                      // Emptying the writer after each stock keeps its buffer to one row.
                      w.clearRows();
                      snapshot->m_stocks.push_back(s);
                      // Texts are added in the same order as m_stocks grows, so a position
                      // returned by find() indexes m_stocks directly.
                      index->add(r[kStockSearchText].text(scratch));
                  });
    // A price change leaves the search texts as they were: their index is kept.
    if (m_current && m_current->m_index->sameTexts(*index)) {
        snapshot->m_index = m_current->m_index;
    } else {
        index->build();
        snapshot->m_index = std::move(index);
    }
    return snapshot;
}

} // namespace standin
