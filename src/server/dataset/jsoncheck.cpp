/*
 * Checks that a byte range is strict JSON and reports the first fault with its offset from the
 * start of the range. Checker is a recursive-descent reader with one cursor: value() picks a kind
 * by its first byte, container() walks arrays and objects, and string(), number() and literal()
 * consume single tokens. Strings are unescaped and their UTF-8 checked, and member names repeated
 * within one object are rejected. checkJson checks a whole text, while checkValue checks one value
 * at a given nesting depth and returns where it ends.
 */
#include "jsoncheck.h"

#include "jsonscan.h"
#include "utf8text.h"

#include <QByteArray>
#include <QSet>

#include <cstring>

namespace orvan::jsonscan {

namespace {

// How deep arrays and objects may nest.
constexpr int maxDepth = 512;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The content [begin, end) of a string decoded into out: false for an invalid
// escape.
bool decodeInto(const char *begin, const char *end, QByteArray &out)
{
    // The raw length plus 16 bytes of room; the buffer is then cut to what unescape reports it
    // wrote.
    out.resize(end - begin + 16);
    const char *written = unescape(begin, end, out.data(), false);
    if (!written)
        return false;
    out.truncate(written - out.constData());
    return true;
}

class Checker
{
public:
    Checker(const char *begin, const char *end)
        : m_begin(begin)
        , m_p(begin)
        , m_end(end)
    { }

    // No space is skipped before or after the value. The result is the position just after the
    // value, or null when it fails.
    const char *runValue(int depth, JsonFault &fault)
    {
        const bool ok = value(depth);
        fault = m_fault;
        return ok ? m_p : nullptr;
    }

    JsonFault run()
    {
        // Space may surround the value, but nothing else may follow it: "1 2" fails with "garbage
        // at the end".
        skipSpace();
        if (value(0)) {
            skipSpace();
            if (m_p != m_end)
                fail("garbage at the end");
        }
        return m_fault;
    }

private:
    // Only the first fault is kept, at the cursor's offset when it is called; it always returns
    // false so callers can return it directly.
    bool fail(const char *what)
    {
        if (!m_fault)
            m_fault = JsonFault {what, m_p - m_begin};
        return false;
    }
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    bool at(char c) const { return m_p < m_end && *m_p == c; }

    bool value(int depth);
    bool container(int depth);
    bool string(QSet<QByteArray> *names);
    bool number();
    bool literal(const char *word, qsizetype length);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    JsonFault m_fault;
    QByteArray m_scratch;
};

bool Checker::value(int depth)
{
    if (m_p == m_end)
        return fail("value expected");
    // Any other first byte goes to number(), which reports "invalid value" when no number starts
    // there.
    switch (*m_p) {
    case '"':
        return string(nullptr);
    case '[':
    case '{':
        return container(depth);
    case 't':
        return literal("true", 4);
    case 'f':
        return literal("false", 5);
    case 'n':
        return literal("null", 4);
    default:
        return number();
    }
}

bool Checker::container(int depth)
{
    // The outermost container arrives at depth 0, so 512 nested levels pass and the 513th fails.
    if (depth >= maxDepth)
        return fail("too deeply nested");
    const bool object = *m_p == '{';
    const char close = object ? '}' : ']';
    ++m_p;
    skipSpace();
    // An empty container is accepted here because the loop demands a value. After a ',' the loop
    // needs another value, so "[1,]" fails.
    if (at(close)) {
        ++m_p;
        return true;
    }
    // Names are compared in their decoded form, one set per object, so the same name in sibling
    // objects is allowed.
    QSet<QByteArray> names;
    for (;;) {
        if (object) {
            if (!at('"'))
                return fail("member name expected");
            if (!string(&names))
                return false;
            skipSpace();
            if (!at(':'))
                return fail("expected ':'");
            ++m_p;
            skipSpace();
        }
        if (!value(depth + 1))
            return false;
        skipSpace();
        if (at(',')) {
            ++m_p;
            skipSpace();
            continue;
        }
        if (at(close)) {
            ++m_p;
            return true;
        }
        return fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
    }
}

// A string at its opening quote; a member name when names is given.
bool Checker::string(QSet<QByteArray> *names)
{
    const char *begin = m_p + 1;
    // On failure the cursor stays on the opening quote, so the fault's offset points at it.
    const char *close = findStringEnd(begin, m_end);
    if (!close)
        return fail("unterminated string or control character in a string");
    if (!decodeInto(begin, close, m_scratch))
        return fail("invalid escape in a string");
    const char *text = m_scratch.constData();
    if (utf8text::findInvalid(text, text + m_scratch.size()) != text + m_scratch.size())
        return fail("invalid UTF-8 in a string");
    if (names) {
        if (names->contains(m_scratch))
            return fail("member name repeated");
        names->insert(m_scratch);
    }
    m_p = close + 1;
    return true;
}

bool Checker::number()
{
    if (at('-'))
        ++m_p;
    // A leading zero is taken alone: in "012" the number stops after "0", and the caller then
    // fails on the '1'.
    if (at('0')) {
        ++m_p;
    } else if (m_p < m_end && isDigit(*m_p)) {
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    } else {
        return fail("invalid value");
    }
    // A fraction or exponent needs at least one digit, so "1." and "1e+" fail.
    if (at('.')) {
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (at('e') || at('E')) {
        ++m_p;
        if (at('+') || at('-'))
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    return true;
}

bool Checker::literal(const char *word, qsizetype length)
{
    // Only the exact word is consumed. In "truex" the trailing 'x' is left to the caller, which
    // fails on it.
    if (m_end - m_p < length || std::memcmp(m_p, word, size_t(length)) != 0)
        return fail("invalid value");
    m_p += length;
    return true;
}

} // namespace

JsonFault checkJson(const char *p, const char *end)
{
    return Checker(p, end).run();
}

const char *checkValue(const char *p, const char *end, int depth, JsonFault &fault)
{
    return Checker(p, end).runValue(depth, fault);
}

} // namespace orvan::jsonscan
