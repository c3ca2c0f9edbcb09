// The fast path every server answer goes through: the result list split into the
// text of its values, each string decoded both into a buffer of its own and in
// place over the answer's bytes, and byte arrays read. The two string decodings
// must agree, and a value handed over as text must be the value the split found.
// The same answer read as a data packet's call reads it, its first string decoded
// while the answer arrives in pieces, must give the same list and text, or fail
// where the usual reading fails.

#include "server/resultlist.h"
#include "server/servererror.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

namespace {

// Every value is taken from a fresh split, so that each in-place decoding works
// on an unshared answer as it does in the client; a few are enough.
constexpr qsizetype maxValues = 8;

bool split(const QByteArray &body, orvan::ResultList &list)
{
    try {
        list = orvan::splitResultList(body);
        return true;
    } catch (const orvan::ServerError &) {
        return false;
    }
}

// The answer arriving in pieces of a size taken from its first byte.
bool readArriving(const QByteArray &body, orvan::ResultList &list)
{
    QByteArray buffer(body.size(), Qt::Uninitialized);
    const qsizetype step = body.isEmpty() ? 1 : 1 + static_cast<uchar>(body.front()) % 97;
    orvan::FirstStringReader reader;
    qsizetype have = 0;
    do {
        const qsizetype n = qMin(step, body.size() - have);
        std::memcpy(buffer.data() + have, body.constData() + have, size_t(n));
        have += n;
        reader.arrived(buffer.data(), have, body.size());
    } while (have < body.size());
    try {
        list = orvan::splitResultList(std::move(buffer), reader);
        return true;
    } catch (const orvan::ServerError &) {
        return false;
    }
}

void compareArriving(const QByteArray &body)
{
    orvan::ResultList usual;
    const bool splits = split(QByteArray(body.constData(), body.size()), usual);
    orvan::ResultList arrived;
    if (!readArriving(body, arrived)) {
        // Fails only where the usual reading fails: the split or the first string.
        QByteArray text;
        if (splits && !usual.isEmpty() && !orvan::takeJsonString(usual, 0, text))
            return;
        if (splits)
            std::abort();
        return;
    }
    if (!splits || arrived.size() != usual.size())
        std::abort();
    for (qsizetype i = arrived.firstIsDecoded ? 1 : 0; i < arrived.size(); ++i) {
        if (arrived.at(i) != usual.at(i))
            std::abort();
    }
    if (arrived.firstIsDecoded) {
        QByteArray expected, text;
        if (!orvan::takeJsonString(usual, 0, expected) || !orvan::takeJsonString(arrived, 0, text)
            || text != expected)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    compareArriving(body);
    orvan::ResultList list;
    if (!split(body, list))
        return 0;
    const qsizetype count = qMin(list.size(), maxValues);
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray text = list.at(i).toByteArray();
        QByteArray decoded;
        const bool ok = orvan::decodeJsonString(text, decoded);
        if (ok && decoded.size() > text.size())
            std::abort();
        QByteArray bytes;
        if (orvan::decodeByteArray(text, bytes) && bytes.size() > text.size())
            std::abort();

        orvan::ResultList fresh;
        if (!split(QByteArray(body.constData(), body.size()), fresh) || fresh.size() != list.size())
            std::abort();
        QByteArray inPlace;
        if (orvan::takeJsonString(fresh, i, inPlace) != ok || inPlace != decoded)
            std::abort();
        if (!fresh.isEmpty())
            std::abort();

        // A shared answer is copied before it is decoded over: the other owner's
        // bytes stay as they were.
        orvan::ResultList shared = list;
        QByteArray fromShared;
        if (orvan::takeJsonString(shared, i, fromShared) != ok || fromShared != decoded
            || list.at(i) != text)
            std::abort();

        if (!split(QByteArray(body.constData(), body.size()), fresh))
            std::abort();
        if (orvan::takeJsonText(fresh, i) != text)
            std::abort();
    }
    return 0;
}
