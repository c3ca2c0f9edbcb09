// The stocks as the stock search answers them, held in memory: the search texts,
// and for every stock the cells of its row that are the same for every customer,
// already written as they go out. A search then touches the database only for
// the customer's price rules and writes only the customer's price cells itself.
//
// Every change of the stock table (a price set from the command line, a stock
// added or removed by hand or by a test) moves a counter in the database; the
// catalogue is read again when the counter has moved since it was last read, so
// a search never answers from stale rows.
#pragma once

#include "stocksearchindex.h"
#include "storage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

class DataPacketWriter;
struct Pricing;

class StockSnapshot
{
public:
    StockSnapshot();
    ~StockSnapshot();
    StockSnapshot(const StockSnapshot &) = delete;
    StockSnapshot &operator=(const StockSnapshot &) = delete;

    // The stocks whose search text holds every term, in code order, at most `limit`.
    std::vector<uint32_t> find(const std::vector<std::string> &terms, size_t limit) const
    {
        return m_index->find(terms, limit);
    }
    // The discount of every brand for the customer's group, by brand number.
    std::vector<double> brandRates(const Pricing &p) const;
    // Stock k (a position find() gave) as a row of the stock search.
    void writeSearchRow(DataPacketWriter &w, uint32_t k, const Pricing &p,
                        const std::vector<double> &brandRates) const;

private:
    friend class StockCatalogue;
    struct Stock; // its pricing facts and where its cells are in m_cells

    int64_t m_version = -1;
    std::shared_ptr<const StockSearchIndex> m_index;
    std::vector<Stock> m_stocks;
    std::vector<std::string> m_brands;
    std::string m_cells;
};

class StockCatalogue
{
public:
    // The stocks as they are now, read again from `db` if they changed.
    std::shared_ptr<const StockSnapshot> current(DbConnection &db);

private:
    std::shared_ptr<const StockSnapshot> load(DbConnection &db, int64_t version) const;

    std::mutex m_mutex;
    std::shared_ptr<const StockSnapshot> m_current;
};

} // namespace standin
