#include "istemcikurulumu.h"

#include "app/anapencere.h"
#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "app/theme.h"
#include "account/bakiyelersayfasi.h"
#include "account/bakiyesiparisler.h"
#include "account/cariekstresayfasi.h"
#include "account/oncekisiparislersayfasi.h"
#include "account/sanalpossayfasi.h"
#include "account/tumsiparisler.h"
#include "basket/sepetsayfasi.h"
#include "catalogue/kampanyalistoklarsayfasi.h"
#include "catalogue/stoklistesisayfasi.h"
#include "catalogue/stoksatiriacici.h"
#include "catalogue/yenistoklarsayfasi.h"
#include "server/await.h"
#include "server/baglan.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace orvan {

void istemciyiKur(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Orvan"));
    // The installed menu entry and its icon: desktops match the program's windows
    // to them by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tr.com.orvanotomotiv.b2b"));
    applyTheme(app);

    // End-to-end runs give the program a device tree of their own, so that the
    // computer ID the stand-in server knows does not depend on the test machine.
    const QString sysRoot = qEnvironmentVariable("ORVAN_TEST_SYSFS_ROOT");
    if (!sysRoot.isEmpty()) {
        MachineSources kaynaklar;
        kaynaklar.sysRoot = sysRoot;
        setMachineSources(kaynaklar);
    }

    setBaglanMessage([](const QString &metin) {
        MesajKutusu(metin, MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    });
    setGeneralErrorReport([](const QString &metin) {
        MesajKutusu(metin, MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    });
}

void sayfalariBagla(TForm1 &anaPencere)
{
    TForm1 *ana = &anaPencere;

    auto *stokListesi = new StokListesiSayfasi(ana);
    stokListesi->aramaDugmeleriniBagla(ana->SpeedButton2, ana->SpeedButton1);
    ana->sayfaYerlestir(Sayfa::StokListesi, stokListesi,
                        [stokListesi] { stokListesi->sayfaGosterildi(); });
    ana->stokAramaIslemi = [stokListesi](const QString &metin) {
        stokListesi->stokAra(metin);
    };

    auto *sepet = new SepetSayfasi(ana);
    sepet->sepetSatiriAcici = [ana](int sirano) { SepetSatiriAc(*ana, sirano); };
    ana->sayfaYerlestir(Sayfa::Sepet, sepet, [sepet] { sepet->sayfaGosterildi(); });
    ana->sepetYukleIslemi = [sepet] { sepet->SepetYukle(); };
    ana->sepetVerisiIslemi = [sepet]() -> DataSet & { return sepet->sepet(); };

    auto *yeniler = new YeniStoklarSayfasi(ana);
    ana->sayfaYerlestir(Sayfa::YeniStoklar, yeniler, [yeniler] { yeniler->sayfaGosterildi(); });

    auto *kampanyalilar = new KampanyaliStoklarSayfasi(ana);
    ana->sayfaYerlestir(Sayfa::KampanyaliStoklar, kampanyalilar,
                        [kampanyalilar] { kampanyalilar->sayfaGosterildi(); });

    ana->rolDuzeniIslemi = [stokListesi, sepet, yeniler, kampanyalilar](int musteriTipi) {
        stokListesi->rolDuzeniUygula(musteriTipi);
        sepet->rolDuzeniUygula(musteriTipi);
        yeniler->rolDuzeniUygula(musteriTipi);
        kampanyalilar->rolDuzeniUygula(musteriTipi);
    };

    // Account and documents: previous orders, the statement, the open balances and
    // the virtual-POS page; the stock list's order history and balances entries.
    {
        auto *onceki = new OncekiSiparislerSayfasi(ana);
        ana->sayfaYerlestir(Sayfa::OncekiSiparisler, onceki,
                            [onceki] { onceki->sayfaGosterildi(); });
        auto *ekstre = new CariEkstreSayfasi(ana);
        ana->sayfaYerlestir(Sayfa::CariEkstre, ekstre, [ekstre] { ekstre->sayfaGosterildi(); });
        auto *bakiyeler = new BakiyelerSayfasi(ana);
        ana->sayfaYerlestir(Sayfa::Bakiyeler, bakiyeler,
                            [bakiyeler] { bakiyeler->sayfaGosterildi(); });
        auto *sanalPos = new SanalPosSayfasi(ana);
        ana->sayfaYerlestir(Sayfa::SanalPos, sanalPos, [sanalPos] { sanalPos->sayfaGosterildi(); });

        stokListesi->siparisleriGoster = [ana](int stokno) { TumSiparislerAc(*ana, stokno); };
        QAction *bakiyeEylemi = stokListesi->siparisBakiyeleriEylemi();
        bakiyeEylemi->setEnabled(true);
        QObject::connect(bakiyeEylemi, &QAction::triggered, ana,
                         [ana] { BakiyeSiparisleriAc(*ana); });
    }
}

} // namespace orvan
