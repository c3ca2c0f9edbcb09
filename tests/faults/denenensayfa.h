#pragma once

// One list page of the client, loaded the way the user loads it: the stock
// search (Enter in the search box), the new stocks or the announcements (the
// tab shown). A spy sees the completion of each load.

#include "fakeanapencere.h"

#include "app/sayfayukleme.h"
#include "catalogue/stoklistesisayfasi.h"
#include "catalogue/yenistoklarsayfasi.h"
#include "news/duyurularsayfasi.h"
#include "widgets/grid.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace orvan::test {

class DenenenSayfa
{
public:
    // tur: "arama", "yeni" or "duyurular".
    DenenenSayfa(const QString &tur, FakeAnaPencere &ana)
        : m_ana(ana)
    {
        if (tur == QLatin1String("arama")) {
            m_arama = std::make_unique<StokListesiSayfasi>(&ana);
            m_widget = m_arama.get();
        } else if (tur == QLatin1String("yeni")) {
            m_yeni = std::make_unique<YeniStoklarSayfasi>(&ana);
            m_widget = m_yeni.get();
        } else {
            m_duyurular = std::make_unique<DuyurularSayfasi>(&ana);
            m_widget = m_duyurular.get();
        }
        m_widget->resize(1200, 600);
        m_widget->show();
    }

    QWidget *widget() const { return m_widget; }
    Grid *grid() const
    {
        return m_arama ? m_arama->grid() : m_yeni ? m_yeni->grid() : m_duyurular->grid();
    }
    int satirlar() const { return grid()->dataSet() ? grid()->dataSet()->recordCount() : 0; }
    Sayfa sayfa() const
    {
        return m_arama ? Sayfa::StokListesi : m_yeni ? Sayfa::YeniStoklar : Sayfa::Duyurular;
    }
    // The remote method behind the page.
    QString yontem() const
    {
        return m_arama ? QStringLiteral("StokAraGetirOrvan")
                       : m_yeni ? QStringLiteral("YenilerVer2")
                                : QStringLiteral("AcilisEkranlarVer2");
    }

    // Starts a load; the spy sees its completion.
    std::unique_ptr<QSignalSpy> baslat()
    {
        std::unique_ptr<QSignalSpy> spy;
        if (m_arama) {
            spy = std::make_unique<QSignalSpy>(m_arama.get(), &StokListesiSayfasi::aramaBitti);
            m_ana.aramaKutusu()->setText(QStringLiteral("FREN"));
            QTest::keyClick(m_ana.aramaKutusu(), Qt::Key_Return);
        } else if (m_yeni) {
            spy = std::make_unique<QSignalSpy>(m_yeni->yukleme(), &SayfaYukleme::bitti);
            m_yeni->sayfaGosterildi();
        } else {
            spy = std::make_unique<QSignalSpy>(m_duyurular.get(),
                                               &DuyurularSayfasi::yuklemeBitti);
            m_duyurular->sayfaGosterildi();
        }
        return spy;
    }

    static bool bekle(QSignalSpy &spy) { return spy.count() > 0 || spy.wait(20000); }

private:
    FakeAnaPencere &m_ana;
    std::unique_ptr<StokListesiSayfasi> m_arama;
    std::unique_ptr<YeniStoklarSayfasi> m_yeni;
    std::unique_ptr<DuyurularSayfasi> m_duyurular;
    QWidget *m_widget = nullptr;
};

} // namespace orvan::test
