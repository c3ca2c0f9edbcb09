#pragma once

// Small server answers of the account tests: open-order lines, an order's footer,
// and a recording server that answers them.

#include "recordingserver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace orvan::test {

// One open order line as BakiyelerVer2 and TumSiparislerVer send it.
struct AcikSatir
{
    int idno;
    int stokno;
    int sirano;
    int stokharNo;
    double miktar;
    double kalan;
    double teslim;
    double fiyat;
    double oran;
    QString barkod;
    double tutar;
    double indirim;
};

inline QJsonValue acikSatirTablosu(const QVector<AcikSatir> &satirlar)
{
    QVector<QJsonArray> rows;
    for (const AcikSatir &s : satirlar) {
        rows.append(QJsonArray{s.idno, s.stokno, s.sirano, s.stokharNo, s.miktar, s.kalan,
                               s.teslim, s.fiyat, s.oran, s.barkod,
                               QStringLiteral("FREN BALATASI ÖN"), QStringLiteral("FK-1"),
                               QStringLiteral("BOSCHA"), QStringLiteral("DOBLO"),
                               QStringLiteral("VAR"), s.tutar, s.indirim, 1});
    }
    return RecordingServer::table(
        {"IDNO", "STOK_STOKNO", "SIRANO", "STOKHAR_NO", "MIKTAR", "KALAN", "TESLIMEDILEN",
         "BIRIMFIYAT", "INDIRIMORANI1", "BARKOD", "ACIKLAMA", "FINISHKOD", "MARKA", "MODEL",
         "ELDEKI", "TUTAR", "INDIRIMTUTAR", "DURUM"},
        {6, 6, 6, 6, 7, 7, 7, 7, 7, 26, 26, 26, 26, 26, 26, 7, 7, 6}, rows);
}

inline QVector<AcikSatir> ikiAcikSatir()
{
    return {{301, 501, 7, 9001, 4, 3, 1, 120, 10, QStringLiteral("869001"), 100, 10},
            {302, 502, 8, 9002, 2.5, 2.5, 0, 20, 0, QStringLiteral("869002"), 50, 5}};
}

// The footer of an order; its texts name the order key.
inline QJsonObject siparisDibi(int idno, const QString &saticiNotu = QString())
{
    const QString n = QString::number(idno);
    QJsonObject alanlar{{"FSizinMesaj", "Mesaj " + n},  {"FDurumu", "Durum " + n},
                        {"FVeren", "Veren " + n},       {"FKargo", "A&B KARGO"},
                        {"FBizimMesaj", "Not " + n},    {"FTeslimCinsi", "Kargo ile"},
                        {"FKargoCinsi", "Alıcı öder"}, {"FSaticiNotu", saticiNotu}};
    return QJsonObject{{"type", "baglantiu.TSiparisDipAyrinti"}, {"id", 1}, {"fields", alanlar}};
}

// Answers SiparisAytintisiDip with the footer of the asked order.
inline void dipleriYanitla(RecordingServer &sunucu, const QString &saticiNotu = QString())
{
    sunucu.setHandler(QStringLiteral("SiparisAytintisiDip"),
                      [saticiNotu](const QJsonArray &p) {
                          return QJsonArray{siparisDibi(p.at(1).toInt(), saticiNotu)};
                      });
}

} // namespace orvan::test
