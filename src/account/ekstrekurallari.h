#pragma once

// The rules of the account statement: the running balance with its side mark,
// and the kind of document behind a statement row.

#include <QString>

namespace orvan {

class DataSet;

// Side mark of a running balance, decided on the balance rounded to cents: "B"
// for a debit balance, "A" for a credit balance, a single blank for 0,00.
QString bakiyeIsareti(double bakiye);

// Walks the statement in the order the server sent it, adds BORC − ALACAK of each
// row to a balance starting at 0 (no rounding) and writes it into BAKIYE and its
// mark into D. The client's own columns: nothing is sent back. A statement
// without these four columns is left as it is. The cursor ends on the first row.
void EkstreBakiyeHesapla(DataSet &ekstre);

enum HareketTurleri {
    HareketBilinmiyor = 0,
    HareketTahsilat = 1,   // a payment or collection ("Tediye", "Tahsilat")
    HareketFatura = 2      // an invoice (the type name contains "Fatura")
};

// The kind of a statement row by its type name, case-sensitive: exactly "Tediye"
// or "Tahsilat" is a collection; any other text containing "Fatura" is an
// invoice; anything else has no document window.
int HareketTuru(const QString &turAdi);

} // namespace orvan
