#pragma once

// A stand-in for the main window in page and dialog tests: a real session record,
// a main connection pointed at a test server, a search box, and a record of the
// captions, busy animations and page changes the page asked for.

#include "app/anapencerebaglami.h"
#include "server/dataset/dataset.h"
#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"

#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace orvan::test {

class FakeAnaPencere : public AnaPencereBaglami
{
public:
    explicit FakeAnaPencere(quint16 port = 9090)
    {
        m_bagc.setHostName(QStringLiteral("127.0.0.1"));
        m_bagc.setPort(QString::number(port));
        m_bagc.setConnectTimeout(1000);
        m_sbilgi.setCARINO(12);
        m_sbilgi.setSirano(7);
        m_sbilgi.setMusteriTipi(3);
        m_sbilgi.setVersion(6);
    }

    TSonucBilgisi &sbilgi() override { return m_sbilgi; }
    ServerConnection &bagc() override { return m_bagc; }
    QWidget *pencere() override { return &m_pencere; }

    void sayfaBasligiYaz(Sayfa sayfa, const QString &baslik) override
    {
        m_basliklar[sayfa] = baslik;
        baslikGecmisi.append(baslik);
    }
    QString sayfaBasligi(Sayfa sayfa) const override { return m_basliklar.value(sayfa); }
    void sayfaGoster(Sayfa sayfa) override { gosterilenSayfalar.append(sayfa); }
    void mesgulGoster(Sayfa sayfa, bool mesgul) override { m_mesgul[sayfa] = mesgul; }
    bool mesgulMu(Sayfa sayfa) const { return m_mesgul.value(sayfa); }

    QLineEdit *aramaKutusu() override { return &m_araedit; }
    void stokAra(const QString &metin) override { aramalar.append(metin); }

    DataSet &sepetVerisi() override { return m_sepet; }
    void sepetYukle() override
    {
        ++sepetYuklemeSayisi;
        if (sepetYukleyici)
            sepetYukleyici();
        // A basket the test filled counts as loaded for the session's customer.
        if (m_sepet.isActive()) {
            sepetSurumu().carino = m_sbilgi.CARINO();
            sepetSurumu().yuklendi = true;
        }
    }

    QStringList baslikGecmisi;
    QList<Sayfa> gosterilenSayfalar;
    QStringList aramalar;
    int sepetYuklemeSayisi = 0;
    std::function<void()> sepetYukleyici;

private:
    TSonucBilgisi m_sbilgi;
    ServerConnection m_bagc;
    QWidget m_pencere;
    QLineEdit m_araedit;
    DataSet m_sepet;
    QMap<Sayfa, QString> m_basliklar;
    QMap<Sayfa, bool> m_mesgul;
};

} // namespace orvan::test
