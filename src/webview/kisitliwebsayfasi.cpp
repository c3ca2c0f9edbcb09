#include "kisitliwebsayfasi.h"

#include "app/kabukac.h"
#include "server/certificatecheck.h"

#include <QApplication>
#include <QEvent>
#include <QSslCertificate>
#include <QWebEngineDownloadRequest>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>

namespace orvan {

namespace {

// How long after the user's click the engine's link navigation may take.
constexpr int kullaniciEylemiMs = 2000;

bool webAdresi(const QUrl &adres)
{
    const QString sema = adres.scheme().toLower();
    return adres.isValid() && !adres.host().isEmpty()
           && (sema == QLatin1String("http") || sema == QLatin1String("https"));
}

int varsayilanPort(const QUrl &adres)
{
    return adres.port(adres.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                          ? 443
                          : 80);
}

// Blocks every request of the page for something off the web server; the page
// is told of each (for tests and the log).
class SunucuDisiEngeli : public QWebEngineUrlRequestInterceptor
{
public:
    SunucuDisiEngeli(const QUrl &sunucu, KisitliWebSayfasi *sayfa)
        : QWebEngineUrlRequestInterceptor(sayfa)
        , m_sunucu(sunucu)
        , m_sayfa(sayfa)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &istek) override
    {
        const QUrl adres = istek.requestUrl();
        if (KisitliWebSayfasi::sunucudaMi(adres, m_sunucu))
            return;
        istek.block(true);
        QMetaObject::invokeMethod(
            m_sayfa, [sayfa = m_sayfa, adres] { emit sayfa->reddedildi(adres); },
            Qt::QueuedConnection);
    }

private:
    QUrl m_sunucu;
    QPointer<KisitliWebSayfasi> m_sayfa;
};

} // namespace

KisitliWebSayfasi::KisitliWebSayfasi(const QUrl &sunucu, QObject *parent)
    : QWebEnginePage(new QWebEngineProfile, parent)
    , m_sunucu(sunucu)
{
    // A profile without a storage name is off the record: nothing on the disk.
    // It goes with the page.
    QWebEngineProfile *profil = profile();
    profil->setParent(this);
    connect(profil, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *indirme) {
                if (indirme->page() != this)
                    return;
                emit reddedildi(indirme->url());
                indirme->cancel();
            });
    connect(this, &QWebEnginePage::certificateError, this,
            &KisitliWebSayfasi::sertifikaHatasi);
    setUrlRequestInterceptor(new SunucuDisiEngeli(sunucu, this));
    connect(this, &QWebEnginePage::linkHovered, this,
            [this](const QUrl &baglanti) { m_gosterilenBaglanti = baglanti; });
    qApp->installEventFilter(this);
}

void KisitliWebSayfasi::sertifikaHatasi(const QWebEngineCertificateError &hata)
{
    // Left alone, the engine refuses the certificate.
    if (hata.type() != QWebEngineCertificateError::CertificateAuthorityInvalid
        || !hata.isOverridable())
        return;
    QList<QByteArray> zincir;
    const QList<QSslCertificate> sertifikalar = hata.certificateChain();
    for (const QSslCertificate &sertifika : sertifikalar)
        zincir << sertifika.toDer();
    const CertificateCheck sonuc = checkServerCertificate(zincir, hata.url().host());
    QWebEngineCertificateError karar = hata;
    karar.defer();
    if (sonuc.trusted) {
        karar.acceptCertificate();
    } else {
        std::fprintf(stderr, "orvan-b2b: %s: %s\n", qPrintable(hata.url().host()),
                     qPrintable(sonuc.reason));
        karar.rejectCertificate();
    }
}

bool KisitliWebSayfasi::eventFilter(QObject *nesne, QEvent *olay)
{
    const QEvent::Type tur = olay->type();
    if (tur != QEvent::MouseButtonRelease && tur != QEvent::KeyPress)
        return false;
    QWebEngineView *gorunum = QWebEngineView::forPage(this);
    auto *hedef = qobject_cast<QWidget *>(nesne);
    if (!gorunum || !hedef || (hedef != gorunum && !gorunum->isAncestorOf(hedef)))
        return false;
    bool baglantiSecer = false;
    if (tur == QEvent::MouseButtonRelease) {
        baglantiSecer = static_cast<QMouseEvent *>(olay)->button() == Qt::LeftButton;
    } else {
        const int tus = static_cast<QKeyEvent *>(olay)->key();
        baglantiSecer = tus == Qt::Key_Return || tus == Qt::Key_Enter;
    }
    if (baglantiSecer && !m_gosterilenBaglanti.isEmpty()) {
        m_secilenBaglanti = m_gosterilenBaglanti;
        m_kullaniciEylemi.start();
    } else {
        m_secilenBaglanti.clear();
        m_kullaniciEylemi.invalidate();
    }
    return false;
}

bool KisitliWebSayfasi::sunucudaMi(const QUrl &adres, const QUrl &sunucu)
{
    return webAdresi(adres) && webAdresi(sunucu)
           && adres.scheme().compare(sunucu.scheme(), Qt::CaseInsensitive) == 0
           && adres.host().compare(sunucu.host(), Qt::CaseInsensitive) == 0
           && varsayilanPort(adres) == varsayilanPort(sunucu);
}

bool KisitliWebSayfasi::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                                bool isMainFrame)
{
    Q_UNUSED(isMainFrame)
    if (sunucudaMi(url, m_sunucu))
        return true;
    emit reddedildi(url);
    // Another web site: the desktop's browser, and only for the link the user
    // clicked or activated with Enter (once per click).
    const bool kullaniciSecti = m_kullaniciEylemi.isValid()
                                && m_kullaniciEylemi.elapsed() < kullaniciEylemiMs
                                && url == m_secilenBaglanti;
    if (type == NavigationTypeLinkClicked && webAdresi(url) && kullaniciSecti) {
        m_kullaniciEylemi.invalidate();
        m_secilenBaglanti.clear();
        kabukAc(url);
    }
    return false;
}

QWebEnginePage *KisitliWebSayfasi::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    // Windows opened by the page ("target=_blank", window.open) are refused.
    emit reddedildi(QUrl());
    return nullptr;
}

void webSandboxAyarla()
{
    // The web engine refuses to start its sandbox for root (a kiosk or a test
    // machine running the client as root); it runs without it there.
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("orvan-b2b: running as root: the sandbox of the embedded web views is off\n",
               stderr);
}

} // namespace orvan
