#include "stocksearchindex.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace standin {

void StockSearchIndex::load(DbConnection &db)
{
    db.forEachRow("SELECT stokno, arama FROM stok ORDER BY kod", {},
                  [&](const DbCell *row, size_t) {
                      std::string scratch;
                      m_stokno.push_back(int(row[0].toInt()));
                      m_start.push_back(m_text.size());
                      m_text += row[1].text(scratch);
                      m_text += '\0';
                  });
    m_start.push_back(m_text.size());
}

std::vector<int> StockSearchIndex::find(DbConnection &db, const std::vector<std::string> &terms,
                                        size_t limit)
{
    std::call_once(m_loaded, [&] { load(db); });
    std::vector<int> found;
    // The longest term is looked for through the whole block at once; only the
    // texts it occurs in are tested for the others.
    std::string_view first;
    for (const std::string &t : terms) {
        if (t.size() > first.size())
            first = t;
    }
    const size_t count = m_stokno.size();
    size_t k = 0; // the text the scan is in
    size_t pos = 0;
    while (k < count && found.size() < limit) {
        if (!first.empty()) {
            const void *hit = memmem(m_text.data() + pos, m_text.size() - pos, first.data(),
                                     first.size());
            if (!hit)
                break;
            pos = size_t(static_cast<const char *>(hit) - m_text.data());
            k = size_t(std::upper_bound(m_start.begin() + k, m_start.end(), pos)
                       - m_start.begin())
                - 1;
            if (pos + first.size() >= m_start[k + 1]) { // across the end of a text
                ++pos;
                continue;
            }
        }
        const std::string_view text(m_text.data() + m_start[k], m_start[k + 1] - m_start[k] - 1);
        bool all = true;
        for (const std::string &t : terms) {
            if (!t.empty() && !memmem(text.data(), text.size(), t.data(), t.size())) {
                all = false;
                break;
            }
        }
        if (all)
            found.push_back(m_stokno[k]);
        ++k;
        pos = m_start[k];
    }
    return found;
}

} // namespace standin
