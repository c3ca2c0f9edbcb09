#include "resultlist.h"

#include "servererror.h"
#include "server/dataset/jsoncheck.h"
#include "server/dataset/jsonscan.h"

#include <QSet>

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
        const char *close = jsonscan::findStringEnd(p + 1, m_end);
        if (!close)
            return false;
        p = close + 1;
        return true;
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
            p = jsonscan::findValueEnd(p, m_end);
            if (!p) {
                p = m_end;
                return false;
            }
            return true;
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

// The members of the answer's object after its '{' (or after a member), up to
// and with the closing '}'; the "result" array gives the list's items. names
// holds the members read before. A member named twice makes the answer
// malformed, whichever it is: no reader picks one of the two. The values of
// other members are checked in full here, as nobody else reads them; the
// list's values are checked by the reader that decodes each one.
void readMembers(Scanner &s, ResultList &list, QSet<QByteArray> &names, bool &found)
{
    QList<QByteArrayView> &items = list.items;
    QByteArray name;
    do {
        if (s.peek() != '"')
            notJson();
        const char *keyStart = s.p;
        if (!s.skipString() || !decodeJsonString(QByteArrayView(keyStart, s.p), name)
            || names.contains(name))
            notJson();
        names.insert(name);
        if (!s.take(':'))
            notJson();
        if (name == "result" && s.peek() == '[') {
            found = true;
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
        } else {
            s.skipSpace();
            const char *start = s.p;
            if (!s.skipValue() || jsonscan::checkJson(start, s.p))
                notJson();
        }
    } while (s.take(','));
    if (!s.take('}'))
        notJson();
}

void finishList(Scanner &s, bool found)
{
    s.skipSpace();
    if (!s.atEnd())
        notJson();
    if (!found) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı beklenen biçimde değil: "
                                         "\"result\" listesi yok."));
    }
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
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
    bool found = false;
    QSet<QByteArray> names;
    if (!s.take('}'))
        readMembers(s, list, names, found);
    finishList(s, found);
    return list;
}

void FirstStringReader::arrived(char *body, qint64 have, qint64 size)
{
    const bool final = have == size;
    if (m_state == State::Start) {
        // {"result":[" with blanks between the parts: the answer's usual start.
        static const char *const parts[] = {"{", "\"result\"", ":", "[", "\""};
        qint64 at = 0;
        for (const char *part : parts) {
            while (at < have && isJsonSpace(body[at]))
                ++at;
            for (const char *want = part; *want; ++want, ++at) {
                if (at == have) {
                    if (final)
                        m_state = State::Declined;
                    return; // or wait for more of it
                }
                if (body[at] != *want) {
                    m_state = State::Declined;
                    return;
                }
            }
        }
        m_state = State::String;
        m_in = at;
        m_out = 0;
    }
    if (m_state != State::String)
        return;
    // Decoded over the answer's bytes from the body's start: the output never
    // overtakes the input.
    const char *p = body + m_in;
    char *out = body + m_out;
    const jsonscan::Arrival arrival = jsonscan::unescapeArriving(p, body + have, out, final);
    m_in = p - body;
    m_out = out - body;
    if (arrival == jsonscan::Arrival::Closed)
        m_state = State::Closed;
    else if (arrival == jsonscan::Arrival::Broken)
        m_state = State::Broken;
}

ResultList splitResultList(QByteArray body, const FirstStringReader &reader)
{
    using State = FirstStringReader::State;
    if (reader.m_state == State::Start || reader.m_state == State::Declined)
        return splitResultList(std::move(body));
    if (reader.m_state != State::Closed || reader.m_in >= body.size())
        notJson();
    ResultList list;
    list.body = std::move(body);
    const QByteArray &text = list.body;
    list.items.append(QByteArrayView(text.constData(), reader.m_out));
    list.firstIsDecoded = true;
    // The rest of the list after the string's closing quote, then the rest of
    // the object.
    Scanner s(text.constData() + reader.m_in + 1, text.constData() + text.size());
    while (s.take(',')) {
        s.skipSpace();
        const char *start = s.p;
        if (!s.skipValue())
            notJson();
        list.items.append(QByteArrayView(start, s.p - start));
    }
    if (!s.take(']'))
        notJson();
    bool found = true;
    QSet<QByteArray> names {QByteArrayLiteral("result")};
    if (s.take(','))
        readMembers(s, list, names, found);
    else if (!s.take('}'))
        notJson();
    finishList(s, found);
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
    // into a buffer of that size (and the decoder's slack) and cut it to length.
    utf8.resize(end - p + 16);
    const char *out = jsonscan::unescape(p, end, utf8.data(), false);
    if (!out) {
        utf8.clear();
        return false;
    }
    utf8.truncate(out - utf8.constData());
    return true;
}

bool takeJsonString(ResultList &list, qsizetype index, QByteArray &utf8)
{
    utf8.clear();
    const QByteArrayView text = list.items.value(index);
    const bool decoded = index == 0 && list.firstIsDecoded && !list.items.isEmpty();
    QByteArray body = std::move(list.body);
    list = ResultList();
    if (decoded) {
        body.truncate(text.size());
        utf8 = std::move(body);
        return true;
    }
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    const qsizetype offset = text.data() - body.constData();
    // Decoded over the answer's own bytes, from the body's start: the output
    // never overtakes the input. (A shared body is copied once by data().)
    char *base = body.data();
    const char *p = base + offset + 1;
    const char *end = base + offset + text.size() - 1;
    const char *out = jsonscan::unescape(p, end, base, true);
    if (!out)
        return false;
    body.truncate(out - base);
    utf8 = std::move(body);
    return true;
}

QByteArray takeJsonText(ResultList &list, qsizetype index)
{
    const QByteArrayView text = list.items.value(index);
    QByteArray body = std::move(list.body);
    list = ResultList();
    if (text.isEmpty())
        return QByteArray();
    const qsizetype offset = text.data() - body.constData();
    // Cutting the front of an unshared array only moves its start.
    body.truncate(offset + text.size());
    body.remove(0, offset);
    return body;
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
