/*
 * Builds test inputs for the catalogue tests and the search benchmark: text summaries of grid
 * column definitions, XML data packets of stock rows, a filled basket dataset and JPEG bodies of a
 * set byte size. A Stok carries one row's values, and ornekStoklar makes a numbered series of them
 * for stokPaketi to turn into a packet. SepetSatiri lines become basket records through
 * sepetDoldur, which first replaces the dataset's field list. Every function returns fresh data
 * and none of them shares state.
 */
#pragma once

// Stock rows as the server sends them (XML data packets), basket lines for the
// fake main window, and JPEG bodies of an exact size, shared by the catalogue
// tests and the search benchmark.

#include "server/dataset/dataset.h"
#include "widgets/gridcolumn.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QVector>

namespace katalog {

// A column definition as "FIELD|Caption|weight|shown" (shown: yes, user or no).
inline QStringList kolonOzeti(const QVector<orvan::GridColumn> &kolonlar)
{
    // The array is indexed by int(c.shown), so its order must match the numeric values of the
    // shown enum.
    const char *gorunum[] = {"yes", "user", "no"};
    QStringList s;
    for (const orvan::GridColumn &c : kolonlar) {
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign in the field name or
        // caption is not treated as a placeholder by the later arg calls.
        s << QStringLiteral("%1|%2|%3|%4")
                 .arg(c.fieldName, c.caption)
                 .arg(c.weight)
                 .arg(QLatin1String(gorunum[int(c.shown)]));
    }
    return s;
}

// The defaults are one consistent row: a list price of 100 less 10% and then 5% gives 100 × 0.9 ×
// 0.95 = 85.5, which is netFiyat, and indirimYazi spells the same "10+5".
struct Stok
{
    int stokno = 0;
    QString kod;          // FINISHKOD
    QString adi;
    QString marka = QStringLiteral("BOSCH");
    double fiyat = 100;
    double ind1 = 10;
    double ind2 = 5;
    int k = 0;            // -1: the packet leaves K empty
    int durum = 1;
    int resim = 1;
    double kdv = 20;
    double listeFiyat = 100;
    double kampFiyat = 0;
    double netFiyat = 85.5;
    QString indirimYazi = QStringLiteral("10+5");
};

// Ampersands are replaced first, so the & in the entities added after them is not escaped again;
// the result is meant for double-quoted attribute values.
inline QString xmlAttr(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return r;
}

// A data packet with the stock list's fields (and the campaign list's ESKIFIYAT
// and Y) for the given rows.
inline QByteArray stokPaketi(const QVector<Stok> &stoklar)
{
    QByteArray x;
    // Capacity is only a size estimate for the header plus about 700 bytes per row; the buffer
    // still grows if the rows are longer.
    x.reserve(600 + stoklar.size() * 700);
    // The METADATA field list declares every attribute the ROW elements below may carry, with its
    // type and string width.
    x += "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
         "<FIELDS>"
         "<FIELD attrname=\"STOK_STOKNO\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"DURUM\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"FINISHKOD\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
         "<FIELD attrname=\"OEM1\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
         "<FIELD attrname=\"OEM2\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
         "<FIELD attrname=\"OEM3\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
         "<FIELD attrname=\"BARKOD\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
         "<FIELD attrname=\"ADI\" fieldtype=\"string.uni\" WIDTH=\"200\"/>"
         "<FIELD attrname=\"MARKA\" fieldtype=\"string.uni\" WIDTH=\"50\"/>"
         "<FIELD attrname=\"MODEL\" fieldtype=\"string.uni\" WIDTH=\"50\"/>"
         "<FIELD attrname=\"BIRIM\" fieldtype=\"string.uni\" WIDTH=\"10\"/>"
         "<FIELD attrname=\"RESIM\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"KDV\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"FIYAT\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"ESKIFIYAT\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"IND1\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"IND2\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"IND3\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"IND4\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"K\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"Y\" fieldtype=\"i4\"/>"
         "<FIELD attrname=\"LISTEFIYAT1\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"KAMPFIYAT\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"NETFIYAT\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"KDVDAHIL\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"INDIRIMYAZI\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
         "<FIELD attrname=\"KALAN\" fieldtype=\"r8\"/>"
         "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const Stok &s : stoklar) {
        // Empty codes and names are derived from the stock number, so stokno 1001 gets FINISHKOD
        // "FK-1001" and the name "FREN BALATASI ÖN 1001".
        const QString kod = s.kod.isEmpty() ? QStringLiteral("FK-%1").arg(s.stokno) : s.kod;
        const QString adi = s.adi.isEmpty() ? QStringLiteral("FREN BALATASI ÖN %1").arg(s.stokno)
                                            : s.adi;
        // All %1 placeholders get the stock number in one step, so stokno 1001 yields OEM2
        // "09861001", OEM3 "A1001" and BARKOD "BK1001", while OEM1 becomes "OE7007". %10 counts as
        // its own placeholder and receives the list price as ESKIFIYAT.
        QString r = QStringLiteral("<ROW STOK_STOKNO=\"%1\" DURUM=\"%2\" FINISHKOD=\"%3\" "
                                   "OEM1=\"%4\" OEM2=\"0986%1\" OEM3=\"A%1\" BARKOD=\"BK%1\" "
                                   "ADI=\"%5\" MARKA=\"%6\" MODEL=\"FIAT DOBLO\" BIRIM=\"ADET\" "
                                   "RESIM=\"%7\" KDV=\"%8\" FIYAT=\"%9\" ESKIFIYAT=\"%10\" ")
                        .arg(s.stokno).arg(s.durum).arg(xmlAttr(kod))
                        .arg(QStringLiteral("OE%1").arg(s.stokno * 7))
                        .arg(xmlAttr(adi), xmlAttr(s.marka)).arg(s.resim).arg(s.kdv)
                        .arg(s.fiyat).arg(s.listeFiyat);
        r += QStringLiteral("IND1=\"%1\" IND2=\"%2\" IND3=\"0\" IND4=\"0\" ")
                 .arg(s.ind1).arg(s.ind2);
        // A negative k drops the K attribute from the row, so the packet leaves that field empty.
        if (s.k >= 0)
            r += QStringLiteral("K=\"%1\" ").arg(s.k);
        // Y is 1 only when the stock number divides by 3. KDVDAHIL adds the VAT rate to the net
        // price, so the default 85.5 at 20% VAT gives 102.6.
        r += QStringLiteral("Y=\"%1\" LISTEFIYAT1=\"%2\" KAMPFIYAT=\"%3\" NETFIYAT=\"%4\" "
                            "KDVDAHIL=\"%5\" INDIRIMYAZI=\"%6\" KALAN=\"12\"/>")
                 .arg(s.stokno % 3 == 0 ? 1 : 0).arg(s.listeFiyat).arg(s.kampFiyat)
                 .arg(s.netFiyat).arg(s.netFiyat * (1 + s.kdv / 100)).arg(xmlAttr(s.indirimYazi));
        // The row is encoded as UTF-8 because the generated names contain non-ASCII letters such
        // as Ö.
        x += r.toUtf8();
    }
    x += "</ROWDATA></DATAPACKET>";
    return x;
}

// Makes adet rows numbered 1001 upward, and none when adet is zero or less. For example, i = 4
// gives stokno 1004, durum 4, k 1 with a campaign price of 90, list price 1238.5 and net price
// 991.6. durum cycles through 0 to 6, and every fourth row is a campaign row.
inline QVector<Stok> ornekStoklar(int adet)
{
    QVector<Stok> v;
    for (int i = 1; i <= adet; ++i) {
        Stok s;
        s.stokno = 1000 + i;
        s.durum = i % 7;     // 6 has no picture
        s.k = i % 4 == 0 ? 1 : 0;
        s.kampFiyat = s.k ? 90 : 0;
        s.listeFiyat = 1234.5 + i;
        s.fiyat = s.listeFiyat;
        s.netFiyat = 987.6 + i;
        v.append(s);
    }
    return v;
}

// One basket line for the fake main window's basket dataset.
struct SepetSatiri
{
    int sirano;
    int stokno;
    double miktar = 2;
    double birimFiyat = 100;
};

inline void sepetDoldur(orvan::DataSet &sepet, const QVector<SepetSatiri> &satirlar)
{
    using orvan::FieldType;
    // Setting the fields fixes their order, and the setValue calls below address the columns by
    // these positions (0 = SIRANO … 14 = INDIRIMYAZI).
    sepet.setFields({{QStringLiteral("SIRANO"), FieldType::Int32},
                     {QStringLiteral("STOKNO"), FieldType::Int32},
                     {QStringLiteral("BARKOD"), FieldType::String, 40},
                     {QStringLiteral("STOKADI"), FieldType::String, 100},
                     {QStringLiteral("MARKA"), FieldType::String, 40},
                     {QStringLiteral("FINISHKOD"), FieldType::String, 40},
                     {QStringLiteral("MODEL"), FieldType::String, 40},
                     {QStringLiteral("KDV"), FieldType::Float},
                     {QStringLiteral("MIKTAR"), FieldType::Float},
                     {QStringLiteral("BIRIMFIYAT"), FieldType::Float},
                     {QStringLiteral("INDIRIMORANI1"), FieldType::Float},
                     {QStringLiteral("INDIRIMORANI2"), FieldType::Float},
                     {QStringLiteral("INDIRIMORANI3"), FieldType::Float},
                     {QStringLiteral("INDIRIMORANI4"), FieldType::Float},
                     {QStringLiteral("INDIRIMYAZI"), FieldType::String, 40}});
    for (const SepetSatiri &s : satirlar) {
        // appendRecord returns the index of the new row, which each setValue call below uses.
        const int r = sepet.appendRecord();
        sepet.setValue(r, 0, s.sirano);
        sepet.setValue(r, 1, s.stokno);
        sepet.setValue(r, 2, QStringLiteral("ABC123"));
        sepet.setValue(r, 3, QStringLiteral("FILTRE"));
        sepet.setValue(r, 4, QStringLiteral("MANN"));
        sepet.setValue(r, 5, QStringLiteral("W712"));
        sepet.setValue(r, 6, QStringLiteral("RENAULT"));
        // Every line gets 20% VAT and discounts of 10 and 5 with no third or fourth, matching the
        // "10+5" text in column 14. Only the numbers, quantity and unit price vary.
        sepet.setValue(r, 7, 20.0);
        sepet.setValue(r, 8, s.miktar);
        sepet.setValue(r, 9, s.birimFiyat);
        sepet.setValue(r, 10, 10.0);
        sepet.setValue(r, 11, 5.0);
        sepet.setValue(r, 12, 0.0);
        sepet.setValue(r, 13, 0.0);
        sepet.setValue(r, 14, QStringLiteral("10+5"));
    }
}

// A JPEG body of exactly `boy` bytes (a small picture padded after its end
// marker, which decoders ignore); empty when the picture alone is larger.
inline QByteArray jpegBoyunda(int boy, const QColor &renk = QColor(40, 90, 160))
{
    // A flat 64×48 picture with a white rectangle, saved at JPEG quality 60, keeps the encoded
    // body small, so most requested sizes can hold it.
    QImage resim(64, 48, QImage::Format_RGB32);
    resim.fill(renk);
    QPainter p(&resim);
    p.fillRect(8, 8, 30, 20, Qt::white);
    p.end();
    QByteArray veri;
    QBuffer tampon(&veri);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, "JPG", 60);
    // When boy is smaller than the encoded picture, the empty result tells the caller that this
    // size cannot be met.
    if (veri.size() > boy)
        return QByteArray();
    // Zero bytes fill the rest after the end marker, so the body is exactly boy bytes long.
    veri.append(QByteArray(boy - veri.size(), '\0'));
    return veri;
}

} // namespace katalog
