#pragma once

// The summary that the order confirmation window shows: seven lines joined by
// "\r\n", each caption 11 characters wide so the values line up in a
// fixed-pitch font.

#include <QString>

namespace orvan {

struct OnaySipBilgisi
{
    QString kullanici;      // the session's user name ADI
    QString cari;           // the session's customer name CariAdi
    QString teslim;         // text of the chosen delivery option
    QString kargoTuru;      // text of the chosen cargo type
    QString tutar;          // the grand total exactly as the totals panel shows it
    QString kargoFirmasi;   // text of the chosen cargo firm
    QString aciklama;       // the order note as typed (its line breaks kept)
    // Selected lines the basket grid's filters hide: they go into the order too,
    // so the summary names how many there are (a line of its own when above 0).
    int gizliSeciliSatir = 0;
};

QString onaySipOzeti(const OnaySipBilgisi &bilgi);

} // namespace orvan
