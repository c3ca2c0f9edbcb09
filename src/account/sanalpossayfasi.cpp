#include "account/sanalpossayfasi.h"

#include "account/sanalposadresi.h"
#include "app/adresler.h"
#include "app/anapencerebaglami.h"
#include "app/browserprobes.h"
#include "app/mesajkutusu.h"
#include "server/baglan.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "webview/kisitliwebsayfasi.h"

#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace orvan {

SanalPosSayfasi::SanalPosSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_duzen(new QVBoxLayout(this))
{
    m_duzen->setContentsMargins(0, 0, 0, 0);

    // The embedded web view is part of this build (Qt WebEngine), so it is always
    // usable: the probe reports the lowest version that opens the page in it.
    tarayiciSurumu = [] { return gomuluTarayiciEnAzSurum; };
    chromeYolu = [] { return ChromeYolu(); };
    hariciBaslat = [](const QString &program, const QString &adres) {
        return QProcess::startDetached(program, {adres});
    };
    gomuluAc = [this](const QString &adres) { gomuluGoster(adres); };
}

QString SanalPosSayfasi::CariDurumAl()
{
    QString bakiye;
    std::unique_ptr<ServerConnection> klon = m_baglam->bagc().clone();
    if (Baglan(*klon, false)) {
        BaglantiKapatici kapatici(*klon);
        try {
            TServerMethods1Client proxy(*klon);
            bakiye = proxy.CariDurumVer(m_baglam->sbilgi().CARINO());
        } catch (const std::exception &) {
            bakiye.clear();
        }
    }
    return bakiye;
}

void SanalPosSayfasi::sayfaGosterildi()
{
    const QString bakiye = CariDurumAl();
    if (bakiye.isEmpty()) {
        MesajKutusu(sanalPosBaglantiHatasi(), MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
        m_baglam->sayfaGoster(Sayfa::StokListesi);
        return;
    }
    const TSonucBilgisi &oturum = m_baglam->sbilgi();
    const QString adres = sanalPosAdresi(webSunucuTabani(), oturum.CARINO(), oturum.CariAdi(),
                                         bakiye);
    // The request itself carries each value encoded on its own, so that an "&" or
    // "#" in the customer's name cannot cut the balance off the address.
    const QString kodlu = sanalPosAdresiKodlu(webSunucuTabani(), oturum.CARINO(),
                                              oturum.CariAdi(), bakiye);
    const QString tarayici = chromeYolu();
    switch (sanalPosHedefi(tarayiciSurumu(), tarayici)) {
    case SanalPosHedefi::Gomulu:
        m_sonAdres = adres;
        gomuluAc(kodlu);
        break;
    case SanalPosHedefi::Harici:
        m_sonAdres = kodlu;
        hariciBaslat(tarayici.trimmed(), kodlu);
        break;
    case SanalPosHedefi::Yok:
        MesajKutusu(sanalPosGuvenlikUyarisi(), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
        break;
    }
}

void SanalPosSayfasi::gomuluGoster(const QString &adres)
{
    if (!m_sitem) {
        m_sitem = new QWebEngineView(this);
        // The payment page stays on the web server; other sites open outside.
        m_sitem->setPage(new KisitliWebSayfasi(QUrl(webSunucuTabani()), m_sitem));
        m_duzen->addWidget(m_sitem);
    }
    m_sitem->load(QUrl::fromEncoded(adres.toUtf8()));
}

} // namespace orvan
