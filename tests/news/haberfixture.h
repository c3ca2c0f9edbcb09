#pragma once

// Small fixtures of the news tests: announcement records as the server sends
// them, with the picture of the test data folder.

#include "server/acilisekran.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace orvan::test {

inline QByteArray ornekJpeg()
{
    QFile dosya(QStringLiteral(NEWS_TEST_DATA "/duyuru.jpg"));
    dosya.open(QIODevice::ReadOnly);
    return dosya.readAll();
}

struct Ekran
{
    QString baslik;
    QString arama;
    QString resim = QString::fromLatin1(ornekJpeg().toHex().toUpper());
};

inline std::unique_ptr<TAcilisEkran> ekranKaydi(const Ekran &e, int sira)
{
    auto kayit = std::make_unique<TAcilisEkran>();
    kayit->setSiraNo(sira);
    kayit->setResim(e.resim);
    kayit->setBaslik(e.baslik);
    kayit->setArama(e.arama);
    return kayit;
}

// The answer of AcilisEkranlarVer2 for the screens.
inline QJsonValue ekranListesi(const QList<Ekran> &ekranlar)
{
    TAcilisEkranlariki liste;
    TAcilisEkranlariki::EkranListesi kayitlar;
    int sira = 1;
    for (const Ekran &e : ekranlar)
        kayitlar.push_back(ekranKaydi(e, sira++));
    liste.setEkranlar(std::move(kayitlar));
    return QJsonDocument::fromJson(liste.toJson()).object();
}

// The answer of AcilisREklamVer for one screen.
inline QJsonValue ekranDegeri(const Ekran &e, int sira)
{
    return QJsonDocument::fromJson(ekranKaydi(e, sira)->toJson()).object();
}

} // namespace orvan::test
