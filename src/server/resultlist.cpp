#include "resultlist.h"

#include "servererror.h"

#include <cstring>

namespace orvan {

namespace {

class Scanner
{
public:
    Scanner(const char *begin, const char *end)
        : p(begin)
        , m_end(end)
    { }

    void skipSpace()
    {
        while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    bool atEnd() const { return p >= m_end; }
    bool take(char c)
    {
        skipSpace();
        if (p < m_end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    char peek()
    {
        skipSpace();
        return p < m_end ? *p : '\0';
    }

    // At an opening quote: moves past the closing one.
    bool skipString()
    {
        ++p;
        while (p < m_end) {
            const char c = *p++;
            if (c == '"')
                return true;
            if (c == '\\') {
                if (p >= m_end)
                    return false;
                ++p;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
        }
        return false;
    }

    // Moves past one value. Nested objects and arrays are only balanced here;
    // their text is checked in full by the reader that decodes it.
    bool skipValue()
    {
        skipSpace();
        if (p >= m_end)
            return false;
        if (*p == '"')
            return skipString();
        if (*p == '{' || *p == '[') {
            int depth = 0;
            while (p < m_end) {
                const char c = *p;
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++p;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0)
                        return true;
                }
            }
            return false;
        }
        const char *start = p;
        while (p < m_end && !std::strchr(",]} \t\r\n", *p))
            ++p;
        return p > start;
    }

    const char *p;

private:
    const char *m_end;
};

[[noreturn]] void notJson()
{
    throw ServerError(ServerError::Protocol, QStringLiteral("Sunucu cevabı geçerli JSON değil."));
}

void appendUtf8(QByteArray &out, uint code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

bool hex4(const char *p, const char *end, uint &value)
{
    if (end - p < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= uint(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= uint(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= uint(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

} // namespace

ResultList splitResultList(QByteArray body)
{
    ResultList list;
    list.body = std::move(body);
    const QByteArray &text = list.body;
    Scanner s(text.constData(), text.constData() + text.size());
    if (!s.take('{'))
        notJson();
    QList<QByteArrayView> &items = list.items;
    bool found = false;
    if (!s.take('}')) {
        do {
            if (s.peek() != '"')
                notJson();
            const char *keyStart = s.p;
            if (!s.skipString())
                notJson();
            const bool isResult = QByteArrayView(keyStart, s.p - keyStart) == "\"result\"";
            if (!s.take(':'))
                notJson();
            if (isResult && s.peek() == '[') {
                found = true;
                items.clear();
                s.take('[');
                if (!s.take(']')) {
                    do {
                        s.skipSpace();
                        const char *start = s.p;
                        if (!s.skipValue())
                            notJson();
                        items.append(QByteArrayView(start, s.p - start));
                    } while (s.take(','));
                    if (!s.take(']'))
                        notJson();
                }
            } else if (!s.skipValue()) {
                notJson();
            }
        } while (s.take(','));
        if (!s.take('}'))
            notJson();
    }
    s.skipSpace();
    if (!s.atEnd())
        notJson();
    if (!found) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı beklenen biçimde değil: "
                                         "\"result\" listesi yok."));
    }
    return list;
}

bool decodeJsonString(QByteArrayView text, QByteArray &utf8)
{
    utf8.clear();
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    const char *p = text.data() + 1;
    const char *end = text.data() + text.size() - 1;
    // The decoded text is never longer than the escaped one: write straight
    // into a buffer of that size and cut it to length at the end.
    utf8.resize(end - p);
    char *out = utf8.data();
    const auto appendRun = [&](const char *run, qsizetype length) {
        std::memcpy(out, run, size_t(length));
        out += length;
    };
    while (p < end) {
        const char *run = p;
        while (p < end && *p != '\\' && *p != '"' && static_cast<unsigned char>(*p) >= 0x20)
            ++p;
        appendRun(run, p - run);
        if (p == end)
            break;
        if (*p != '\\' || ++p == end)
            return false; // a raw quote or control character, or a lone backslash
        const char c = *p++;
        switch (c) {
        case '"':
            *out++ = '"';
            break;
        case '\\':
            *out++ = '\\';
            break;
        case '/':
            *out++ = '/';
            break;
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'u': {
            uint code = 0;
            if (!hex4(p, end, code))
                return false;
            p += 4;
            if (code >= 0xd800 && code < 0xdc00) {
                uint low = 0;
                if (end - p >= 6 && p[0] == '\\' && p[1] == 'u' && hex4(p + 2, end, low)
                    && low >= 0xdc00 && low < 0xe000) {
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    p += 6;
                } else {
                    code = 0xfffd; // a lone surrogate
                }
            } else if (code >= 0xdc00 && code < 0xe000) {
                code = 0xfffd;
            }
            // \\uXXXX (6 bytes, or 12 for a pair) never takes more than 4 in UTF-8
            QByteArray encoded;
            appendUtf8(encoded, code);
            appendRun(encoded.constData(), encoded.size());
            break;
        }
        default:
            return false;
        }
    }
    utf8.truncate(out - utf8.constData());
    return true;
}

bool decodeByteArray(QByteArrayView text, QByteArray &bytes)
{
    bytes.clear();
    Scanner s(text.data(), text.data() + text.size());
    if (!s.take('['))
        return false;
    bytes.reserve(text.size() / 3);
    if (!s.take(']')) {
        do {
            s.skipSpace();
            int value = 0;
            int digits = 0;
            while (!s.atEnd() && *s.p >= '0' && *s.p <= '9' && digits < 4) {
                value = value * 10 + (*s.p - '0');
                ++s.p;
                ++digits;
            }
            if (digits == 0 || value > 255 || (digits > 1 && s.p[-digits] == '0'))
                return false;
            bytes += char(value);
        } while (s.take(','));
        if (!s.take(']'))
            return false;
    }
    s.skipSpace();
    return s.atEnd();
}

} // namespace orvan
