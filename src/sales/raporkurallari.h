#pragma once

// The PDF reports of the customer selection's context menu as plain rules: which
// report each entry asks for, with which customer, salesperson text and dates,
// and where the document is saved.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace orvan {

class TSonucBilgisi;

// One report request: the report number (sent as `raporno` and `bolum`), the
// customer, the salesperson text, and whether two dates are asked for (with one
// date, both date arguments carry it).
struct RaporIstegi
{
    int raporno = 0;
    int carino = 0;
    QString saticiadi;
    bool ikiTarih = false;
};

// The focused row of the customer list as the report entries read it (invalid
// values when no row is focused).
struct OdakCari
{
    QVariant carino;     // CARINO
    QVariant saticisi;   // SATICISI
};

// "Cari Özeti Göster": report 6 for the focused customer, one date. Nothing
// without a focused row or with a CARINO of 0 or below.
std::optional<RaporIstegi> cariOzetiIstegi(const OdakCari &odak);
// "Cari Alış Satış Tablosu (Satıcılı)": report 7 for the focused customer and its
// salesperson, two dates. Nothing without a focused row or with a CARINO of 0 or
// below.
std::optional<RaporIstegi> cariAlisSatisIstegi(const OdakCari &odak);
// "Cari Toplu Alacak Vadeleri": report 6 for customer 0, one date, the salesperson
// text "." (every salesperson), or the session's user name for user type 1.
RaporIstegi cariTopluAlacakIstegi(const TSonucBilgisi &oturum);

// The document's path: the folder, "/rapor", the sum raporno + carino, ".pdf".
QString raporDosyaYolu(const QString &klasor, int raporno, int carino);

// A date as the report calls send it: the day at 00:00 in days since 1899-12-30.
double raporTarihi(const QDate &tarih);

} // namespace orvan
