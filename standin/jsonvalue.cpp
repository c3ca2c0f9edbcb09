/*
 * Reads JSON text into JsonValue trees and writes JSON text back out. parseJson first checks the
 * whole text as UTF-8, then a recursive-descent Parser walks it with one byte position, building
 * arrays and objects through parseValue and counting nesting depth as it goes; the first failure
 * is kept as a message with its byte offset and every caller returns false at once. The writer
 * side appends escaped strings, shortest doubles and integers to a caller's string, and
 * appendJsonValue recurses over a parsed tree with those helpers.
 */
#include "jsonvalue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace standin {

JsonValue JsonValue::makeBool(bool b)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = b;
    return v;
}

JsonValue JsonValue::makeNumber(double d, bool integerLiteral, int64_t i)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_number = d;
    v.m_isInt = integerLiteral;
    v.m_int = i;
    return v;
}

JsonValue JsonValue::makeString(std::string s)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_string = std::move(s);
    return v;
}

const JsonValue *JsonValue::member(std::string_view name) const
{
    // A linear scan returning the first match; the parser refuses repeated names, so a parsed
    // object has at most one.
    for (const auto &m : m_members) {
        if (m.first == name)
            return &m.second;
    }
    return nullptr;
}

bool isValidUtf8(std::string_view s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int len;
        unsigned cp;
        // Lead bytes C0 and C1 are left out because they could only start overlong two-byte forms;
        // F5 and above would exceed U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A lead byte too close to the end fails here instead of reading past the text.
        if (end - p < len)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // Rejects overlong three- and four-byte forms and values past U+10FFFF: E0 80 80 decodes
        // to 0, below 0x800, and fails.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        // Encoded surrogates fail too: ED A0 80 decodes to D800.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return false;
        p += len;
    }
    return true;
}

namespace {

class Parser
{
public:
    Parser(std::string_view t, int maxDepth) : m_t(t), m_maxDepth(maxDepth) {}

    bool parseDocument(JsonValue &out)
    {
        skipWs();
        if (!parseValue(out, 0))
            return false;
        skipWs();
        if (m_pos != m_t.size())
            return fail("unexpected text after the JSON value");
        return true;
    }

    std::string error;

private:
    bool fail(const char *what)
    {
        // Only the first message is kept, since later failures are just the unwinding of the same
        // error; returning false lets callers write return fail(...).
        if (error.empty())
            error = std::string(what) + " at byte " + std::to_string(m_pos);
        return false;
    }

    void skipWs()
    {
        while (m_pos < m_t.size()) {
            char c = m_t[m_pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++m_pos;
            else
                break;
        }
    }

    bool literal(const char *word)
    {
        size_t n = std::strlen(word);
        // substr stops at the end of the text, so a cut-off word such as tru fails here.
        if (m_t.substr(m_pos, n) != word)
            return fail("invalid literal");
        m_pos += n;
        return true;
    }

    bool parseValue(JsonValue &out, int depth)
    {
        // The top value is at depth 0 and every element or member one deeper, so with maxDepth 64
        // a value more than 64 levels below the top fails.
        if (depth > m_maxDepth)
            return fail("nesting too deep");
        if (m_pos >= m_t.size())
            return fail("unexpected end of JSON");
        char c = m_t[m_pos];
        switch (c) {
        case 'n':
            // The value is set before the word is checked; on a failed check the whole parse fails
            // anyway.
            out = JsonValue();
            return literal("null");
        case 't':
            out = JsonValue::makeBool(true);
            return literal("true");
        case 'f':
            out = JsonValue::makeBool(false);
            return literal("false");
        case '"': {
            std::string s;
            if (!parseString(s))
                return false;
            out = JsonValue::makeString(std::move(s));
            return true;
        }
        case '[':
            return parseArray(out, depth);
        case '{':
            return parseObject(out, depth);
        default:
            if (c == '-' || (c >= '0' && c <= '9'))
                return parseNumber(out);
            return fail("unexpected character");
        }
    }

    bool parseArray(JsonValue &out, int depth)
    {
        out = JsonValue();
        out.setType(JsonValue::Type::Array);
        ++m_pos;
        skipWs();
        if (m_pos < m_t.size() && m_t[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipWs();
            JsonValue v;
            // A trailing comma as in [1,] reaches parseValue on the ] and fails as an unexpected
            // character.
            if (!parseValue(v, depth + 1))
                return false;
            out.array().push_back(std::move(v));
            skipWs();
            if (m_pos >= m_t.size())
                return fail("unterminated array");
            if (m_t[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_t[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return fail("expected , or ] in array");
        }
    }

    bool parseObject(JsonValue &out, int depth)
    {
        out = JsonValue();
        out.setType(JsonValue::Type::Object);
        ++m_pos;
        skipWs();
        if (m_pos < m_t.size() && m_t[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        std::unordered_set<std::string> names;
        for (;;) {
            skipWs();
            // A trailing comma in an object fails here, since a member name must follow it.
            if (m_pos >= m_t.size() || m_t[m_pos] != '"')
                return fail("expected a member name");
            std::string name;
            if (!parseString(name))
                return false;
            // A request naming a member twice is refused rather than read one
            // way or the other.
            if (!names.insert(name).second)
                return fail("member name repeated");
            skipWs();
            if (m_pos >= m_t.size() || m_t[m_pos] != ':')
                return fail("expected :");
            ++m_pos;
            skipWs();
            JsonValue v;
            if (!parseValue(v, depth + 1))
                return false;
            // Members keep the order of the text, which appendJsonValue writes back unchanged.
            out.members().emplace_back(std::move(name), std::move(v));
            skipWs();
            if (m_pos >= m_t.size())
                return fail("unterminated object");
            if (m_t[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_t[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return fail("expected , or } in object");
        }
    }

    // Encodes one code point as UTF-8; for example U+00E9 becomes C3 A9. Callers pass at most
    // 0x10FFFF.
    static void appendUtf8(std::string &s, unsigned cp)
    {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(unsigned &v)
    {
        // m_pos never passes the end, so the difference cannot wrap; fewer than four bytes left is
        // an error.
        if (m_t.size() - m_pos < 4)
            return fail("short \\u escape");
        v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = m_t[m_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return fail("invalid \\u escape");
        }
        return true;
    }

    bool parseString(std::string &s)
    {
        ++m_pos; // opening quote
        // Unescaped bytes are copied a run at a time: the run is appended when a quote or
        // backslash ends it, and it restarts after each escape.
        size_t runStart = m_pos;
        for (;;) {
            if (m_pos >= m_t.size())
                return fail("unterminated string");
            // The text is already known to be valid UTF-8, so bytes of 0x80 and above are copied
            // without further checks.
            unsigned char c = static_cast<unsigned char>(m_t[m_pos]);
            if (c == '"') {
                s.append(m_t.data() + runStart, m_pos - runStart);
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return fail("control character in string");
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            s.append(m_t.data() + runStart, m_pos - runStart);
            ++m_pos;
            if (m_pos >= m_t.size())
                return fail("unterminated escape");
            char e = m_t[m_pos++];
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                unsigned cp;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned lo;
                    if (m_t.substr(m_pos, 2) != "\\u")
                        return fail("lone surrogate in string");
                    m_pos += 2;
                    if (!hex4(lo))
                        return false;
                    if (lo < 0xDC00 || lo > 0xDFFF)
                        return fail("lone surrogate in string");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate in string");
                }
                appendUtf8(s, cp);
                break;
            }
            default:
                return fail("invalid escape");
            }
            runStart = m_pos;
        }
    }

    bool parseNumber(JsonValue &out)
    {
        // The grammar is checked by hand before conversion, because from_chars alone would accept
        // forms JSON does not, such as a leading zero.
        size_t start = m_pos;
        bool integer = true;
        if (m_t[m_pos] == '-')
            ++m_pos;
        if (m_pos >= m_t.size())
            return fail("invalid number");
        // After a leading 0 no digit is read, so 012 yields 0 here and the 1 then fails in the
        // caller, as trailing text or a missing comma.
        if (m_t[m_pos] == '0') {
            ++m_pos;
        } else if (m_t[m_pos] >= '1' && m_t[m_pos] <= '9') {
            while (m_pos < m_t.size() && m_t[m_pos] >= '0' && m_t[m_pos] <= '9')
                ++m_pos;
        } else {
            return fail("invalid number");
        }
        if (m_pos < m_t.size() && m_t[m_pos] == '.') {
            integer = false;
            ++m_pos;
            size_t d = m_pos;
            while (m_pos < m_t.size() && m_t[m_pos] >= '0' && m_t[m_pos] <= '9')
                ++m_pos;
            if (d == m_pos)
                return fail("invalid number");
        }
        if (m_pos < m_t.size() && (m_t[m_pos] == 'e' || m_t[m_pos] == 'E')) {
            integer = false;
            ++m_pos;
            if (m_pos < m_t.size() && (m_t[m_pos] == '+' || m_t[m_pos] == '-'))
                ++m_pos;
            size_t d = m_pos;
            while (m_pos < m_t.size() && m_t[m_pos] >= '0' && m_t[m_pos] <= '9')
                ++m_pos;
            if (d == m_pos)
                return fail("invalid number");
        }
        const char *b = m_t.data() + start;
        const char *e = m_t.data() + m_pos;
        double d = 0;
        auto r = std::from_chars(b, e, d);
        // Converts as a double first so that a value such as 1e400 fails as out of range.
        if (r.ec == std::errc::result_out_of_range || !std::isfinite(d))
            return fail("number out of range (not finite)");
        if (r.ec != std::errc() || r.ptr != e)
            return fail("invalid number");
        int64_t i = 0;
        bool isInt = false;
        // A literal without fraction and exponent is also read as int64; one that does not fit,
        // such as 9223372036854775808, keeps only its double and is not an integer literal.
        if (integer) {
            auto ri = std::from_chars(b, e, i);
            isInt = ri.ec == std::errc() && ri.ptr == e;
        }
        out = JsonValue::makeNumber(d, isInt, i);
        return true;
    }

    std::string_view m_t;
    size_t m_pos = 0;
    int m_maxDepth;
};

} // namespace

JsonParseResult parseJson(std::string_view text, int maxDepth)
{
    JsonParseResult r;
    // Invalid UTF-8 fails before parsing, with no byte offset in the message.
    if (!isValidUtf8(text)) {
        r.error = "body is not valid UTF-8";
        return r;
    }
    Parser p(text, maxDepth);
    r.ok = p.parseDocument(r.value);
    if (!r.ok)
        r.error = p.error;
    return r;
}

void appendJsonEscaped(std::string &out, std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    size_t run = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(s[k]);
        // Bytes from 0x20 up, other than quote and backslash, pass unchanged, including / and all
        // bytes of 0x80 and above.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(s.data() + run, k - run);
        run = k + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
}

void appendJsonString(std::string &out, std::string_view s)
{
    out += '"';
    appendJsonEscaped(out, s);
    out += '"';
}

std::string shortestDouble(double d)
{
    std::string s;
    appendJsonDouble(s, d);
    return s;
}

void appendJsonDouble(std::string &out, double d)
{
    if (!std::isfinite(d))
        d = 0; // never written: callers keep amounts finite
    // Negative zero compares equal to zero, so it is also written as 0.
    if (d == 0) {
        out += '0';
        return;
    }
    char buf[64];
    // to_chars without a format gives the shortest text that reads back to the same double; 64
    // bytes hold any such form.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

void appendJsonInt(std::string &out, int64_t i)
{
    char buf[32];
    // An int64 needs at most 20 characters, sign included, so 32 bytes suffice.
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

void appendJsonValue(std::string &out, const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::Null: out += "null"; break;
    case JsonValue::Type::Bool: out += v.toBool() ? "true" : "false"; break;
    case JsonValue::Type::Number:
        // Integer literals go out through their int64 so they stay exact; other numbers go out as
        // shortest doubles, so 1.0 comes back as 1 and 1e2 as 100.
        if (v.isIntegerLiteral())
            appendJsonInt(out, v.toInt64());
        else
            appendJsonDouble(out, v.toDouble());
        break;
    case JsonValue::Type::String: appendJsonString(out, v.toString()); break;
    case JsonValue::Type::Array: {
        out += '[';
        bool first = true;
        for (const auto &e : v.array()) {
            if (!first)
                out += ',';
            first = false;
            appendJsonValue(out, e);
        }
        out += ']';
        break;
    }
    case JsonValue::Type::Object: {
        out += '{';
        bool first = true;
        for (const auto &m : v.members()) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, m.first);
            out += ':';
            appendJsonValue(out, m.second);
        }
        out += '}';
        break;
    }
    }
}

} // namespace standin
