#pragma once

// Fast reading of a server answer {"result":[...]}: the list is split into the
// JSON text of each value without building a document, and the large values are
// decoded straight from that text. A stock search answer carries a data packet
// of tens of megabytes as one JSON string, and pictures as long arrays of
// bytes; a general JSON document would cost seconds for them.

#include "serverconnection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace orvan {

// The values of a result list as views into the answer's body, which the list
// keeps (no value is copied until it is decoded). With firstIsDecoded, the
// first value was a string already decoded while the answer arrived
// (FirstStringReader): items[0] is its UTF-8 text, at the body's start.
struct ResultList
{
    QByteArray body;
    QList<QByteArrayView> items;
    bool firstIsDecoded = false;

    qsizetype size() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }
    QByteArrayView at(qsizetype index) const { return items.at(index); }
};

// Splits the "result" member of an answer into the JSON text of each value.
// Raises a Protocol ServerError when body is not a JSON object with a "result"
// array.
ResultList splitResultList(QByteArray body);

// Reads the first value of a result list while the answer arrives, when it is
// a string (a data packet of tens of megabytes): finds the string's end and
// decodes it in the same pass, in place over the answer's own bytes, while the
// rest is still on its way. Give it to ServerConnection::post, then give the
// body to splitResultList(body, reader).
class FirstStringReader : public ArrivingBody
{
public:
    void arrived(char *body, qint64 have, qint64 size) override;

private:
    friend ResultList splitResultList(QByteArray body, const FirstStringReader &reader);
    enum class State { Start, String, Closed, Broken, Declined };
    State m_state = State::Start;
    qint64 m_in = 0; // the next byte of the string to read; at Closed, its closing quote
    qint64 m_out = 0; // the end of the text decoded so far, from the body's start
};

// The result list of a body read with `reader`: as splitResultList(body) when
// the answer does not start with a string value; otherwise the first value is
// the decoded text (firstIsDecoded) and the rest is split as usual. Raises a
// Protocol ServerError for an answer that is not a result list or whose first
// string is invalid.
ResultList splitResultList(QByteArray body, const FirstStringReader &reader);

// Decodes the JSON string text (with its quotes) into UTF-8; false when the
// text is not exactly one valid JSON string.
bool decodeJsonString(QByteArrayView text, QByteArray &utf8);

// The same for the value at index, decoded in place in the list's own body and
// handed over as utf8 without a copy (a data packet of tens of megabytes); a
// first value decoded while it arrived is handed over as it is. The list is
// left empty whatever the outcome.
bool takeJsonString(ResultList &list, qsizetype index, QByteArray &utf8);

// The JSON text of the value at index, handed over without a copy: the list's
// body cut to that value. The list is left empty.
QByteArray takeJsonText(ResultList &list, qsizetype index);

// Decodes a JSON array of integers 0..255 into bytes; false for anything else.
bool decodeByteArray(QByteArrayView text, QByteArray &bytes);

} // namespace orvan
