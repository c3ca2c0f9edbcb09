// The folded search texts of all stocks in code order, held in memory so that a
// search is a scan of one block of text rather than a walk over thousands of
// database pages (whose cache every basket change of another connection
// invalidates). Codes and search texts do not change while the server runs; only
// prices do.
#pragma once

#include "storage.h"

#include <mutex>
#include <string>
#include <vector>

namespace standin {

class StockSearchIndex
{
public:
    // Stock numbers whose search text holds every term, in code order, at most
    // `limit`. Loads the index from the database on first use.
    std::vector<int> find(DbConnection &db, const std::vector<std::string> &terms,
                          size_t limit);

private:
    void load(DbConnection &db);

    std::once_flag m_loaded;
    std::vector<int> m_stokno;
    // All search texts one after the other, each followed by a NUL; text k
    // starts at m_start[k] (one more entry marks the end).
    std::string m_text;
    std::vector<size_t> m_start;
};

} // namespace standin
