#pragma once

// Fast reading of a server answer {"result":[...]}: the list is split into the
// JSON text of each value without building a document, and the large values are
// decoded straight from that text. A stock search answer carries a data packet
// of tens of megabytes as one JSON string, and pictures as long arrays of
// bytes; a general JSON document would cost seconds for them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace orvan {

// The values of a result list as views into the answer's body, which the list
// keeps (no value is copied until it is decoded).
struct ResultList
{
    QByteArray body;
    QList<QByteArrayView> items;

    qsizetype size() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }
    QByteArrayView at(qsizetype index) const { return items.at(index); }
};

// Splits the "result" member of an answer into the JSON text of each value.
// Raises a Protocol ServerError when body is not a JSON object with a "result"
// array.
ResultList splitResultList(QByteArray body);

// Decodes the JSON string text (with its quotes) into UTF-8; false when the
// text is not exactly one valid JSON string.
bool decodeJsonString(QByteArrayView text, QByteArray &utf8);

// The same for the value at index, decoded in place in the list's own body and
// handed over as utf8 without a copy (a data packet of tens of megabytes). The
// list is left empty whatever the outcome.
bool takeJsonString(ResultList &list, qsizetype index, QByteArray &utf8);

// The JSON text of the value at index, handed over without a copy: the list's
// body cut to that value. The list is left empty.
QByteArray takeJsonText(ResultList &list, qsizetype index);

// Decodes a JSON array of integers 0..255 into bytes; false for anything else.
bool decodeByteArray(QByteArrayView text, QByteArray &bytes);

} // namespace orvan
