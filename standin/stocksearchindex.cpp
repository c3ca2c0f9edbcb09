#include "stocksearchindex.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace standin {

namespace {

constexpr unsigned kClassBits = 6;
constexpr size_t kPieces = size_t(1) << (3 * kClassBits);

// Letters and digits get a class each; every other byte shares one of the rest.
// A shared class only makes a list longer, never shorter: a hit is tested anyway.
const std::array<uint8_t, 256> &byteClasses()
{
    static const std::array<uint8_t, 256> classes = [] {
        std::array<uint8_t, 256> c{};
        for (int b = 0; b < 256; ++b) {
            if (b >= 'A' && b <= 'Z')
                c[size_t(b)] = uint8_t(b - 'A');
            else if (b >= '0' && b <= '9')
                c[size_t(b)] = uint8_t(26 + b - '0');
            else
                c[size_t(b)] = uint8_t(36 + b % 28);
        }
        return c;
    }();
    return classes;
}

uint32_t piece(const char *p)
{
    const auto &c = byteClasses();
    return uint32_t(c[static_cast<unsigned char>(p[0])]) << (2 * kClassBits)
           | uint32_t(c[static_cast<unsigned char>(p[1])]) << kClassBits
           | c[static_cast<unsigned char>(p[2])];
}

} // namespace

void StockSearchIndex::add(std::string_view foldedText)
{
    if (m_start.empty())
        m_start.push_back(0);
    m_text += foldedText;
    m_text += '\0';
    m_start.push_back(m_text.size());
}

void StockSearchIndex::build()
{
    if (m_start.empty())
        m_start.push_back(0);
    // Two passes over the texts: count the texts per piece, then fill the lists;
    // a piece met twice in one text is listed once.
    std::vector<uint32_t> last(kPieces, UINT32_MAX);
    m_first.assign(kPieces + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> next;
        if (pass == 1) {
            for (size_t p = 0; p < kPieces; ++p)
                m_first[p + 1] += m_first[p];
            m_texts.resize(m_first[kPieces]);
            next.assign(m_first.begin(), m_first.end() - 1);
            std::fill(last.begin(), last.end(), UINT32_MAX);
        }
        for (size_t k = 0; k + 1 < m_start.size(); ++k) {
            const std::string_view t = text(k);
            for (size_t i = 0; i + 3 <= t.size(); ++i) {
                const uint32_t p = piece(t.data() + i);
                if (last[p] == k)
                    continue;
                last[p] = uint32_t(k);
                if (pass == 0)
                    ++m_first[p + 1];
                else
                    m_texts[next[p]++] = uint32_t(k);
            }
        }
    }
}

bool StockSearchIndex::holdsAll(size_t k, const std::vector<std::string> &terms) const
{
    const std::string_view t = text(k);
    for (const std::string &term : terms) {
        if (!term.empty() && !memmem(t.data(), t.size(), term.data(), term.size()))
            return false;
    }
    return true;
}

std::vector<uint32_t> StockSearchIndex::find(const std::vector<std::string> &terms,
                                             size_t limit) const
{
    // The two shortest lists among the pieces of all words of three letters or more.
    struct List
    {
        const uint32_t *begin, *end;
        size_t size() const { return size_t(end - begin); }
    };
    List shortest[2] = {};
    int lists = 0;
    for (const std::string &term : terms) {
        for (size_t i = 0; i + 3 <= term.size(); ++i) {
            const uint32_t p = piece(term.data() + i);
            const List l{m_texts.data() + m_first[p], m_texts.data() + m_first[p + 1]};
            if (lists < 2) {
                shortest[lists++] = l;
            } else if (l.size() < shortest[1].size()) {
                shortest[1] = l;
            }
            if (lists == 2 && shortest[1].size() < shortest[0].size())
                std::swap(shortest[0], shortest[1]);
        }
    }
    if (lists == 0)
        return scan(terms, limit);
    std::vector<uint32_t> found;
    const uint32_t *other = lists == 2 ? shortest[1].begin : nullptr;
    for (const uint32_t *k = shortest[0].begin; k != shortest[0].end && found.size() < limit;
         ++k) {
        if (other) {
            other = std::lower_bound(other, shortest[1].end, *k);
            if (other == shortest[1].end)
                break;
            if (*other != *k)
                continue;
        }
        if (holdsAll(*k, terms))
            found.push_back(*k);
    }
    return found;
}

std::vector<uint32_t> StockSearchIndex::scan(const std::vector<std::string> &terms,
                                             size_t limit) const
{
    std::vector<uint32_t> found;
    // The longest term is looked for through the whole block at once; only the
    // texts it occurs in are tested for the others.
    std::string_view first;
    for (const std::string &t : terms) {
        if (t.size() > first.size())
            first = t;
    }
    const size_t count = size();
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
        if (holdsAll(k, terms))
            found.push_back(uint32_t(k));
        ++k;
        pos = m_start[k];
    }
    return found;
}

} // namespace standin
