// The folded search texts of all stocks in code order, held in memory so that a
// search never walks the database. A word of three letters or more is looked up
// through lists of the stocks that hold each of its three-letter pieces; the
// stocks that hold the rarest pieces are then tested for every word. Shorter
// words are found by a scan of all texts. Either way the answer is every stock
// whose text holds every word, in code order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class StockSearchIndex
{
public:
    // The texts, one per stock in code order, then build().
    void add(std::string_view foldedText);
    void build();

    // Positions (in the order the texts were added) of the texts that hold every
    // non-empty term, at most `limit`.
    std::vector<uint32_t> find(const std::vector<std::string> &terms, size_t limit) const;

    size_t size() const { return m_start.empty() ? 0 : m_start.size() - 1; }
    // Whether both hold the same texts in the same order.
    bool sameTexts(const StockSearchIndex &other) const
    {
        return m_text == other.m_text && m_start == other.m_start;
    }

private:
    std::string_view text(size_t k) const
    {
        return std::string_view(m_text.data() + m_start[k], m_start[k + 1] - m_start[k] - 1);
    }
    bool holdsAll(size_t k, const std::vector<std::string> &terms) const;
    std::vector<uint32_t> scan(const std::vector<std::string> &terms, size_t limit) const;

    // All search texts one after the other, each followed by a NUL; text k
    // starts at m_start[k] (one more entry marks the end).
    std::string m_text;
    std::vector<size_t> m_start;
    // For each three-letter piece (letters and digits as themselves, other bytes
    // in shared classes), the texts that hold it, in order:
    // m_texts[m_first[piece]] up to m_texts[m_first[piece + 1]].
    std::vector<uint32_t> m_first;
    std::vector<uint32_t> m_texts;
};

} // namespace standin
