#include "stocksearchindex.h"

#include <cstring>

namespace standin {

void StockSearchIndex::load(DbConnection &db)
{
    const QueryResult q = db.query("SELECT stokno, arama FROM stok ORDER BY kod");
    m_stokno.reserve(q.rows.size());
    m_arama.reserve(q.rows.size());
    for (const DbRow &row : q.rows) {
        m_stokno.push_back(int(row[0].toInt()));
        m_arama.push_back(row[1].toText());
    }
}

std::vector<int> StockSearchIndex::find(DbConnection &db, const std::vector<std::string> &terms,
                                        size_t limit)
{
    std::call_once(m_loaded, [&] { load(db); });
    std::vector<int> found;
    for (size_t k = 0; k < m_arama.size() && found.size() < limit; ++k) {
        const std::string &text = m_arama[k];
        bool all = true;
        for (const std::string &t : terms) {
            if (!t.empty() && !memmem(text.data(), text.size(), t.data(), t.size())) {
                all = false;
                break;
            }
        }
        if (all)
            found.push_back(m_stokno[k]);
    }
    return found;
}

} // namespace standin
