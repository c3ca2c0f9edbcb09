#pragma once

// The totals and the footer texts of an order, as the order detail window and
// the open-order balances window show them.

#include <QLocale>
#include <QString>

namespace orvan {

class DataSet;
class TSiparisDipAyrinti;

// Tax on the net total of an order: a flat 18 percent; the lines' own VAT rates
// are not used for the order's totals.
constexpr double siparisVergiCarpani = 1.18;

struct SiparisToplamlari
{
    double toplam = 0;     // rounded running sum of TUTAR
    double indirim = 0;    // rounded running sum of INDIRIMTUTAR
    double net = 0;        // R(toplam − indirim)
    double vergi = 0;      // R(net × 1.18) − net
    double genel = 0;      // R(net + vergi)
};

// Walks the lines from the first to the last, rounding both running sums to two
// decimals after every line. The cursor is left on the first line. Lines
// without TUTAR or INDIRIMTUTAR are a malformed answer (siparisSatirlariniDenetle).
SiparisToplamlari SepetHesapla(DataSet &satirlar);

// Raises a Protocol ServerError when a line lacks its amount or its discount.
void siparisSatirlariniDenetle(const DataSet &satirlar);

// The texts of the five total rows: "#,###,##0.00" for the first four, and the
// grand total with at least two integer digits ("#,###,##00.00": 00,00 when empty).
struct SiparisToplamMetinleri
{
    QString toplam;
    QString indirim;
    QString araToplam;
    QString vergi;
    QString genelToplam;
};
SiparisToplamMetinleri siparisToplamMetinleri(const SiparisToplamlari &t,
                                              const QLocale &locale = QLocale());

// The text of the "Siparişi Alanın Notu" box: BizimMesaj, and when the
// salesperson's note is not blank, a line of 22 hyphens, "Satıcı Notu:" and the
// note as it stands, each on a line of its own.
QString alaninNotuMetni(const QString &bizimMesaj, const QString &saticiNotu);

} // namespace orvan
