/*
 * Builds basket answers for the page tests: each Satir is turned into one ROW of an XML data
 * packet with the field list that SepetVer2 returns. paket writes the fixed METADATA, then a ROW
 * per line with its own values, while the remaining fields get fixed filler values.
 */
#pragma once

// Basket answers for the page tests: the lines of a basket written as the XML
// data packet that SepetVer2 returns.

#include <QString>
#include <QVector>

namespace sepetpaketi {

// One basket line. sec is written as SEC and durum as DURUM, with durum defaulting to 1. The
// amounts are written as they are, apart from NETBIRIMFIYAT, which paket derives from them.
struct Satir
{
    int sirano;
    int sec;
    QString barkod;
    QString stokadi;
    double miktar;
    double tutar;
    double indirimtutar;
    double vergitutari;
    double nettutar;
    int durum = 1;
};

// The ampersand must be replaced first; done later, it would turn the "&" of "&lt;" into
// "&amp;lt;". Only double quotes are escaped, since every attribute is wrapped in them.
inline QString xmlKacis(QString s)
{
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return s;
}

inline QString paket(const QVector<Satir> &satirlar)
{
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS>"
        "<FIELD attrname=\"SEC\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"VERILISTARIHI\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"SIRANO\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"STOKNO\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"BARKOD\" fieldtype=\"string.uni\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"FINISHKOD\" fieldtype=\"string.uni\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"STOKADI\" fieldtype=\"string.uni\" WIDTH=\"200\"/>"
        "<FIELD attrname=\"MIKTAR\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"BIRIMFIYAT\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"TUTAR\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"INDIRIMYAZI\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
        "<FIELD attrname=\"INDIRIMTUTAR\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"NETBIRIMFIYAT\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"KDV\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"VERGITUTARI\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"NETTUTAR\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"VEREN\" fieldtype=\"string.uni\" WIDTH=\"50\"/>"
        "<FIELD attrname=\"DURUM\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"KALAN\" fieldtype=\"r8\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (const Satir &s : satirlar) {
        x += QStringLiteral("<ROW SEC=\"%1\" VERILISTARIHI=\"20240105T10:30:00000\" SIRANO=\"%2\""
                            " STOKNO=\"%3\" BARKOD=\"%4\" FINISHKOD=\"F-%2\" STOKADI=\"%5\"")
                 .arg(s.sec)
                 .arg(s.sirano)
                 .arg(1000 + s.sirano)
                 .arg(xmlKacis(s.barkod), xmlKacis(s.stokadi));
        // BIRIMFIYAT and TUTAR both take tutar. NETBIRIMFIYAT is (tutar - indirimtutar) / miktar,
        // for example (100 - 10) / 3 = 30, and 0 when miktar is zero or negative. Precision 17
        // keeps every double exact when read back.
        x += QStringLiteral(" MIKTAR=\"%1\" BIRIMFIYAT=\"%2\" TUTAR=\"%2\" INDIRIMYAZI=\"10+5\""
                            " INDIRIMTUTAR=\"%3\" NETBIRIMFIYAT=\"%4\" KDV=\"20\""
                            " VERGITUTARI=\"%5\" NETTUTAR=\"%6\" VEREN=\"BAYI\" DURUM=\"%7\""
                            " KALAN=\"4\"/>")
                 .arg(QString::number(s.miktar, 'g', 17), QString::number(s.tutar, 'g', 17),
                      QString::number(s.indirimtutar, 'g', 17),
                      QString::number(s.miktar > 0 ? (s.tutar - s.indirimtutar) / s.miktar : 0,
                                      'g', 17),
                      QString::number(s.vergitutari, 'g', 17),
                      QString::number(s.nettutar, 'g', 17))
                 .arg(s.durum);
    }
    x += QStringLiteral("</ROWDATA></DATAPACKET>");
    return x;
}

} // namespace sepetpaketi
