#include "dosyaindir.h"

#include "guncellemekurallari.h"

#include "app/adresler.h"
#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "server/await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace orvan {

namespace {

constexpr int zamanAsimiMs = 60000;

// The text of a failed request: the status line of an HTTP answer other than
// 200, otherwise the network's own error text.
QString hataMetni(QNetworkReply *yanit)
{
    const QVariant durum = yanit->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (durum.isValid() && durum.toInt() != 200) {
        return QStringLiteral("HTTP/1.1 ") + QString::number(durum.toInt()) + QLatin1Char(' ')
               + yanit->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    }
    return yanit->errorString();
}

} // namespace

Tdosyaindir::Tdosyaindir(QWidget *parent, int _y, const QUrl &adres)
    : QDialog(parent)
    , m_adres(adres.isEmpty() ? QUrl(kurulumAdresi(indirmeTabani())) : adres)
{
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setWindowFlag(Qt::Tool, true);
    resize(620, 330);
    auto *dikey = new QVBoxLayout(this);
    sLabel1 = new QLabel(this);
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    QFont buyuk = sLabel1->font();
    buyuk.setPixelSize(27);
    buyuk.setBold(false);
    sLabel1->setFont(buyuk);
    sLabel1->setText(guncellemeMesaji(_y));
    dikey->addWidget(sLabel1, 1);
    bilgi = new QLabel(QStringLiteral("bilgi"), this);
    QFont kalin = bilgi->font();
    kalin.setPixelSize(13);
    kalin.setBold(true);
    bilgi->setFont(kalin);
    dikey->addWidget(bilgi);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    dikey->addWidget(ProgressBar1);
    m_ag.setCookieJar(nullptr);
}

QList<QPair<QByteArray, QByteArray>> Tdosyaindir::istekBasliklari()
{
    // Accept-Encoding is left to the network layer: it offers gzip and deflate
    // (and the newer codings it knows) and unpacks a compressed answer itself;
    // set by hand, a packed answer would be saved packed as the installer.
    return {
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,"
                   "image/apng,*/*;q=0.8"},
        {"Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                       "(KHTML, like Gecko) Chrome/60.0.3112.32 Safari/537.36"},
    };
}

bool Tdosyaindir::event(QEvent *olay)
{
    if (olay->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(olay);
}

void Tdosyaindir::showEvent(QShowEvent *olay)
{
    QDialog::showEvent(olay);
    // Where no window manager activates windows, the first showing counts.
    QPointer<Tdosyaindir> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->FormActivate();
    });
}

void Tdosyaindir::reject()
{
    if (m_yanit)
        return;
    QDialog::reject();
}

void Tdosyaindir::FormActivate()
{
    if (m_basladi)
        return;
    m_basladi = true;

    const QString yol = kurulumDosyasiYolu();
    QFile eski(yol);
    if (eski.exists() && !eski.remove()) {
        reportGeneralError(QStringLiteral("Eski kurulum dosyası silinemedi: ") + yol
                           + QStringLiteral(" (") + eski.errorString() + QLatin1Char(')'));
        return;
    }

    QNetworkRequest istek(m_adres);
    for (const auto &baslik : istekBasliklari())
        istek.setRawHeader(baslik.first, baslik.second);
    istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
    istek.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    istek.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    istek.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       QNetworkRequest::AlwaysNetwork);
    // Neither the connection nor the wait for the answer may stall longer.
    istek.setTransferTimeout(zamanAsimiMs);
    m_yanit = m_ag.get(istek);
    connect(m_yanit, &QNetworkReply::downloadProgress, this, &Tdosyaindir::ilerleme);
    connect(m_yanit, &QNetworkReply::finished, this, &Tdosyaindir::yanitGeldi);
}

void Tdosyaindir::ilerleme(qint64 okunan, qint64 toplam)
{
    // The network layer reports the received size as the total at the end of an
    // answer without a length; only an announced length gives a progress line.
    if (toplam <= 0 || !m_yanit
        || !m_yanit->header(QNetworkRequest::ContentLengthHeader).isValid())
        return;
    bilgi->setText(ilerlemeMetni(okunan, toplam));
    // The bar counts kilobytes when the bytes would not fit its range.
    const int bolen = toplam > std::numeric_limits<int>::max() ? 1024 : 1;
    ProgressBar1->setMaximum(int(toplam / bolen));
    ProgressBar1->setValue(int(okunan / bolen));
}

void Tdosyaindir::yanitGeldi()
{
    QNetworkReply *yanit = m_yanit;
    if (!yanit)
        return;
    yanit->deleteLater();
    m_yanit.clear();
    const QVariant durum = yanit->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only a whole answer of 200 is an installer: an error page is never started.
    if (yanit->error() != QNetworkReply::NoError || durum.toInt() != 200) {
        hataGoster(hataMetni(yanit));
        return;
    }
    const QByteArray govde = yanit->readAll();

    const QString yol = kurulumDosyasiYolu();
    QDir().mkpath(QFileInfo(yol).absolutePath());
    QFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || dosya.write(govde) != govde.size() || !dosya.flush()) {
        const QString neden = dosya.errorString();
        dosya.close();
        dosya.remove();
        reportGeneralError(QStringLiteral("Kurulum dosyası yazılamadı: ") + yol
                           + QStringLiteral(" (") + neden + QLatin1Char(')'));
        return;
    }
    dosya.close();
    dosya.setPermissions(dosya.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);

    const QString klasor = QFileInfo(yol).absolutePath();
    if (!QProcess::startDetached(yol, {QStringLiteral("/silent")}, klasor)) {
        hataGoster(QStringLiteral("Kurulum programı başlatılamadı: ") + yol);
        return;
    }
    emit indirmeBitti(true);
    surecBitir();
}

void Tdosyaindir::hataGoster(const QString &hata)
{
    MesajKutusu(QStringLiteral("Hata Oluştu !\r\nHata: ") + hata, MesajTipi::Hata, DugmeTamam,
                0, DugmeTamam);
    emit indirmeBitti(false);
    surecBitir();
}

void GuncellemeIndir(QWidget *sahip, int surum, ServerConnection &baglanti)
{
    Tdosyaindir pencere(sahip, surum);
    pencere.bag = &baglanti;
    pencere.exec();
}

} // namespace orvan
