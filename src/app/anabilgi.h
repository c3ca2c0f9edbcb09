#pragma once

// Texts of the main window's header and tab badges, built from what the server
// sent: plain functions, so they are checked without a window.

#include <QString>

namespace orvan {

class TSonucBilgisi;

// The salesperson line of the header: name + " Telefonu: " + phone + " email: " + mail.
QString temsilciMetni(const TSonucBilgisi &bilgi);

// The balances badge: the shortest decimal text of the count (no decimals for a
// whole number, "." as the separator) followed by "=Bakiyeler".
QString bakiyeBasligi(double adet);

// A count badge: the decimal text of the count followed by "=" and the title.
QString sayiliBaslik(qint64 sayi, const QString &baslik);

} // namespace orvan
