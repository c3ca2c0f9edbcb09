/*
 * Sets the client up in two steps that main calls in order. istemciyiKur fixes the application
 * name, theme, web trust, an optional device tree for test runs, and the modal messages shown for
 * connection failures and general errors. sayfalariBagla then creates each page of the main
 * window, places it with its shown callback, and fills the window's and the login's hook functions
 * with lambdas that reach into those pages. The hooks hold raw page pointers, so each page must
 * live as long as every hook that names it.
 */
#include "istemcikurulumu.h"

#include "app/anabilgi.h"

#include "app/anapencere.h"
#include "app/girisdevirleri.h"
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
#include "news/acilisreklam.h"
#include "news/dosyaindir.h"
#include "news/duyurularsayfasi.h"
#include "news/formistekyeni.h"
#include "news/kullanicikayit.h"
#include "news/mailform.h"
#include "sales/carisecimi.h"
#include "sales/raporform.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/webtrust.h"
#include "widgets/erisimadlari.h"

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
    installWebTrust();
    erisimAdlariniIzle();

    // End-to-end runs give the program a device tree of their own, so that the
    // computer ID the stand-in server knows does not depend on the test machine.
    const QString sysRoot = qEnvironmentVariable("ORVAN_TEST_SYSFS_ROOT");
    // An unset or empty variable leaves the default machine sources in place.
    if (!sysRoot.isEmpty()) {
        MachineSources kaynaklar;
        kaynaklar.sysRoot = sysRoot;
        setMachineSources(kaynaklar);
    }

    // Both seams show the text as an error-type message box with only an OK button.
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

    // The stock list takes SpeedButton2 and SpeedButton1 as its search buttons, and the window's
    // stock-search hook forwards the search text to it.
    auto *stokListesi = new StokListesiSayfasi(ana);
    stokListesi->aramaDugmeleriniBagla(ana->SpeedButton2, ana->SpeedButton1);
    ana->sayfaYerlestir(Sayfa::StokListesi, stokListesi,
                        [stokListesi] { stokListesi->sayfaGosterildi(); });
    ana->stokAramaIslemi = [stokListesi](const QString &metin) {
        stokListesi->stokAra(metin);
    };

    auto *sepet = new SepetSayfasi(ana);
    // A basket line opened from the basket page goes through SepetSatiriAc, using the main window
    // as its context.
    sepet->sepetSatiriAcici = [ana](int sirano) { SepetSatiriAc(*ana, sirano); };
    ana->sayfaYerlestir(Sayfa::Sepet, sepet, [sepet] { sepet->sayfaGosterildi(); });
    // These hooks give code that holds only the main window a way to reload the basket page and
    // read its dataset.
    ana->sepetYukleIslemi = [sepet] { sepet->SepetYukle(); };
    ana->sepetVerisiIslemi = [sepet]() -> DataSet & { return sepet->sepet(); };

    auto *yeniler = new YeniStoklarSayfasi(ana);
    ana->sayfaYerlestir(Sayfa::YeniStoklar, yeniler, [yeniler] { yeniler->sayfaGosterildi(); });

    auto *kampanyalilar = new KampanyaliStoklarSayfasi(ana);
    ana->sayfaYerlestir(Sayfa::KampanyaliStoklar, kampanyalilar,
                        [kampanyalilar] { kampanyalilar->sayfaGosterildi(); });

    // A role layout is applied with the same customer type to the stock list, the basket and both
    // offered-stock pages.
    ana->rolDuzeniIslemi = [stokListesi, sepet, yeniler, kampanyalilar](int musteriTipi) {
        stokListesi->rolDuzeniUygula(musteriTipi);
        sepet->rolDuzeniUygula(musteriTipi);
        yeniler->rolDuzeniUygula(musteriTipi);
        kampanyalilar->rolDuzeniUygula(musteriTipi);
    };

    // Account and documents: previous orders, the statement, the open balances and
    // the virtual-POS page; the stock list's order history and balances entries.
    auto *onceki = new OncekiSiparislerSayfasi(ana);
    // onceki, ekstre and bakiyeler are created outside the block below because the clearing on a
    // customer change captures them later.
    auto *ekstre = new CariEkstreSayfasi(ana);
    auto *bakiyeler = new BakiyelerSayfasi(ana);
    {
        ana->sayfaYerlestir(Sayfa::OncekiSiparisler, onceki,
                            [onceki] { onceki->sayfaGosterildi(); });
        ana->sayfaYerlestir(Sayfa::CariEkstre, ekstre, [ekstre] { ekstre->sayfaGosterildi(); });
        ana->sayfaYerlestir(Sayfa::Bakiyeler, bakiyeler,
                            [bakiyeler] { bakiyeler->sayfaGosterildi(); });
        auto *sanalPos = new SanalPosSayfasi(ana);
        ana->sayfaYerlestir(Sayfa::SanalPos, sanalPos,
                            [sanalPos] { sanalPos->sayfaGosterildi(); });

        // The stock list's order-history hook opens every order of the chosen stock number.
        stokListesi->siparisleriGoster = [ana](int stokno) { TumSiparislerAc(*ana, stokno); };
        QAction *bakiyeEylemi = stokListesi->siparisBakiyeleriEylemi();
        // The balances entry is enabled here; triggering it opens BakiyeSiparisleriAc for the main
        // window.
        bakiyeEylemi->setEnabled(true);
        QObject::connect(bakiyeEylemi, &QAction::triggered, ana,
                         [ana] { BakiyeSiparisleriAc(*ana); });
    }

    // Salesperson tools: the customer selection after the login and from "Başka
    // Cari Seç", and "Raporlar".
    {
        // "Bakiyelerini Göster" of the customer selection opens the balances window.
        static const BakiyeGosterici bakiyeGosterici = cariBakiyeSiparisleriniGoster;
        // The lambda reads the function-local static bakiyeGosterici, so it needs no capture.
        girisDevirleri().cariSecimiAc = [](QWidget *sahip, ServerConnection &baglanti,
                                           TSonucBilgisi &bilgi) {
            return cariSecimiGoster(sahip, baglanti, bilgi, bakiyeGosterici);
        };
        // On a customer change the basket page is told first, then every customer-bound grid and
        // its dataset is emptied and the balances page is hidden. Finally the new-stock, campaign
        // and balances tab captions are reset to a count of zero.
        const auto cariGorunumleriniBosalt = [ana, stokListesi, sepet, yeniler, kampanyalilar,
                                              onceki, ekstre, bakiyeler] {
            sepet->musteriDegisti();
            acikListeyiBosalt(*stokListesi->grid(), stokListesi->stok());
            acikListeyiBosalt(*yeniler->grid(), yeniler->veri());
            acikListeyiBosalt(*kampanyalilar->grid(), kampanyalilar->veri());
            acikListeyiBosalt(*onceki->grid(), onceki->ONCEKILER());
            acikListeyiBosalt(*ekstre->grid(), ekstre->EKSTRE());
            bakiyeler->sayfaGizlendi();
            ana->sayfaBasligiYaz(Sayfa::YeniStoklar,
                                 sayiliBaslik(0, QStringLiteral("Yeni Stoklar")));
            ana->sayfaBasligiYaz(Sayfa::KampanyaliStoklar,
                                 sayiliBaslik(0, QStringLiteral("Kampanyalı")));
            ana->sayfaBasligiYaz(Sayfa::Bakiyeler, bakiyeBasligi(0));
        };
        // Choosing another customer is handed to BaskaCariSec as a set of callbacks; BaskaCariSec
        // decides the order in which they run.
        ana->baskaCariSecIslemi = [ana, stokListesi, sepet, cariGorunumleriniBosalt] {
            BaskaCariSecAdimlari adimlar;
            adimlar.secimPenceresi = [ana] {
                cariSecimiGoster(ana, ana->bagc(), ana->sbilgi(), bakiyeGosterici);
            };
            adimlar.basligiYenile = [ana] { ana->AnaBilgiAl(); };
            adimlar.stokListesiniBosalt = [stokListesi] {
                acikListeyiBosalt(*stokListesi->grid(), stokListesi->stok());
            };
            adimlar.rozetleriYenile = [ana] { ana->rozetleriYenile(); };
            adimlar.sepetNotunuTemizle = [sepet] { sepet->notuTemizle(); };
            adimlar.cariGorunumleriniBosalt = cariGorunumleriniBosalt;
            BaskaCariSec(*ana, adimlar);
        };
        ana->raporlarIslemi = [ana] { raporlariGoster(ana, ana->bagc(), ana->sbilgi()); };
    }

    // News, messaging and updates: the announcements tab, the opening
    // advertisements, the mail and request windows, and the login's hand-offs for
    // an unknown computer and for a new version.
    {
        // Jumps lead only to pages the role layout left to the user.
        const SayfaAcikMi sayfaAcikMi = [ana](Sayfa sayfa) { return ana->sayfaGorunur(sayfa); };
        // The same page-visibility check is given to the announcements page and to the opening
        // advertisements.
        auto *duyurular = new DuyurularSayfasi(ana);
        duyurular->sayfaAcikMi = sayfaAcikMi;
        ana->sayfaYerlestir(Sayfa::Duyurular, duyurular,
                            [duyurular] { duyurular->sayfaGosterildi(); });
        // The seen flag is read from the window, may be set by AcilisReklamGoster, and is written
        // back, so the advertisements open at most once while the window keeps the flag.
        ana->acilisReklamGosterIslemi = [ana, sayfaAcikMi] {
            bool goruldu = ana->acilisGoruldu();
            AcilisReklamGoster(*ana, ana->acilisAdet(), goruldu, sayfaAcikMi);
            ana->setAcilisGoruldu(goruldu);
        };
        ana->mailGonderIslemi = [ana] { mailFormuGoster(ana, ana->bagc(), ana->sbilgi()); };
        ana->sifreIstegiIslemi = [ana] {
            sifreIstegiGoster(ana, ana->bagc(), ana->sbilgi());
        };
        // The login's hand-offs for an unknown computer and for a new version go straight to
        // IstekFormuAc and GuncellemeIndir.
        girisDevirleri().istekFormuAc = IstekFormuAc;
        girisDevirleri().guncellemeIndir = GuncellemeIndir;
    }
}

} // namespace orvan
