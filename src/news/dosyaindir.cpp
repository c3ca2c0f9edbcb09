/*
 * Drives the update download as a chain of three requests on one downloader: the description, then
 * its signature, then the installer. Each completion slot first drops every connection from the
 * downloader, so the signals of the request it starts next reach only the following step. Every
 * failure inside the chain goes through hataGoster, which shows the reason, emits
 * indirmeBitti(false) and calls surecBitir. Success writes the installer, starts it, then emits
 * and ends the same way. The chain starts once, on the first activation or the first showing,
 * whichever comes first.
 */
#include "dosyaindir.h"

#include "guncellemekurallari.h"
#include "kurulumdosyasi.h"
#include "kurulumimzasi.h"
#include "kurulumindirici.h"

#include "app/adresler.h"
#include "app/girisformu.h"
#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "server/await.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace orvan {

namespace {

// The description is four short lines and its signature 64 bytes; a longer
// answer is neither and is not read further.
constexpr qint64 bildirimEnCokBoy = 4096;
// The largest installer a description may announce.
constexpr qint64 kurulumEnCokBoy = qint64(1) << 30;

} // namespace

Tdosyaindir::Tdosyaindir(QWidget *parent, int _y, const QUrl &adres)
    : QDialog(parent)
    , m_adres(adres.isEmpty() ? QUrl(kurulumAdresi(indirmeTabani())) : adres)
    , m_istenenSurum(_y)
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
    // The downloader is the window's child, so it is deleted with the window.
    m_indirici = new KurulumIndirici(this);
}

QList<QPair<QByteArray, QByteArray>> Tdosyaindir::istekBasliklari()
{
    // The reader adds Host, "Accept-Encoding: gzip, deflate" (it unpacks both)
    // and "Connection: close".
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
    // The zero timer runs once showing has finished; m_basladi in FormActivate keeps a later
    // WindowActivate from starting a second chain.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->FormActivate();
    });
}

void Tdosyaindir::reject()
{
    // While a request runs, Escape and the close button are ignored and the window stays.
    if (m_indirici->calisiyor())
        return;
    QDialog::reject();
}

void Tdosyaindir::FormActivate()
{
    if (m_basladi)
        return;
    // Set before anything can fail, so a failed removal below is not retried on a later
    // activation.
    m_basladi = true;

    const QString yol = kurulumDosyasiYolu();
    QString neden;
    // A leftover installer at the same path is removed before any request is made; if that fails,
    // the error is reported and no download starts.
    if (!eskiKurulumuSil(yol, &neden)) {
        reportGeneralError(QStringLiteral("Eski kurulum dosyası silinemedi: ") + yol
                           + QStringLiteral(" (") + neden + QLatin1Char(')'));
        return;
    }
    connect(m_indirici, &KurulumIndirici::bitti, this, &Tdosyaindir::bildirimGeldi);
    // The description and its signature are each read up to bildirimEnCokBoy bytes.
    m_indirici->indir(bildirimAdresi(m_adres), istekBasliklari(), bildirimEnCokBoy);
}

void Tdosyaindir::ilerleme(qint64 okunan, qint64 toplam)
{
    // Only an announced length gives a progress line.
    if (toplam <= 0)
        return;
    bilgi->setText(ilerlemeMetni(okunan, toplam));
    // The bar counts kilobytes when the bytes would not fit its range.
    const int bolen = toplam > std::numeric_limits<int>::max() ? 1024 : 1;
    ProgressBar1->setMaximum(int(toplam / bolen));
    ProgressBar1->setValue(int(okunan / bolen));
}

void Tdosyaindir::bildirimGeldi()
{
    // This removes every connection from the downloader to this window, so the connect below is
    // the only receiver of the next bitti.
    disconnect(m_indirici, nullptr, this, nullptr);
    const QString kusur = indirmeKusuru(m_indirici->yanit());
    if (!kusur.isEmpty()) {
        hataGoster(kusur);
        return;
    }
    // Kept as raw bytes; it is parsed only in imzaGeldi, after its signature has been checked.
    m_bildirimMetni = m_indirici->govde();
    connect(m_indirici, &KurulumIndirici::bitti, this, &Tdosyaindir::imzaGeldi);
    m_indirici->indir(bildirimImzasiAdresi(m_adres), istekBasliklari(), bildirimEnCokBoy);
}

void Tdosyaindir::imzaGeldi()
{
    disconnect(m_indirici, nullptr, this, nullptr);
    const IndirmeYaniti &yanit = m_indirici->yanit();
    // No signature published (or none could be fetched): nothing to check.
    if (yanit.red.isEmpty() && yanit.durum != 200) {
        hataGoster(imzaYokMetni());
        return;
    }
    // A 200 that arrived cut also reports an invalid signature rather than its download reason.
    if (!indirmeKusuru(yanit).isEmpty()
        || !imzaGecerli(m_bildirimMetni, m_indirici->govde(), kurulumAcikAnahtari())) {
        hataGoster(imzaGecersizMetni());
        return;
    }
    // Only signed bytes are read.
    const std::optional<KurulumBildirimi> bildirim = bildirimiCoz(m_bildirimMetni);
    if (!bildirim) {
        hataGoster(bildirimBozukMetni());
        return;
    }
    // bildirimKusuru weighs the description against the version the server asked for and the
    // client's own; the length limit is checked only after that.
    const QString kusur = bildirimKusuru(*bildirim, m_istenenSurum, istemciSurumu);
    if (!kusur.isEmpty()) {
        hataGoster(kusur);
        return;
    }
    if (bildirim->boy > kurulumEnCokBoy) {
        hataGoster(cokBuyukMetni());
        return;
    }
    m_bildirim = *bildirim;
    connect(m_indirici, &KurulumIndirici::ilerleme, this, &Tdosyaindir::ilerleme);
    connect(m_indirici, &KurulumIndirici::bitti, this, &Tdosyaindir::kurulumGeldi);
    // Nothing beyond the described length is taken.
    m_indirici->indir(m_adres, istekBasliklari(), m_bildirim.boy);
}

void Tdosyaindir::kurulumGeldi()
{
    disconnect(m_indirici, nullptr, this, nullptr);
    // Only a whole answer of 200 with the described length and digest is the
    // installer: an error page, a cut or a changed file is never started.
    QString kusur = indirmeKusuru(m_indirici->yanit());
    // The installer's own checks run only on a whole answer, and the first reason found is the one
    // shown.
    if (kusur.isEmpty())
        kusur = kurulumKusuru(m_bildirim, m_indirici->govde());
    if (!kusur.isEmpty()) {
        hataGoster(kusur);
        return;
    }
    kurulumuBaslat(m_indirici->govde());
}

void Tdosyaindir::kurulumuBaslat(const QByteArray &kurulum)
{
    const QString yol = kurulumDosyasiYolu();
    QString neden;
    if (!kurulumDosyasiYaz(kurulumKlasoru(), yol, kurulum, &neden)) {
        reportGeneralError(QStringLiteral("Kurulum dosyası yazılamadı: ") + yol
                           + QStringLiteral(" (") + neden + QLatin1Char(')'));
        return;
    }
    // Started detached, with the installer's folder as working directory, so it keeps running
    // after surecBitir ends this process.
    if (!QProcess::startDetached(yol, {QStringLiteral("/silent")}, kurulumKlasoru())) {
        hataGoster(QStringLiteral("Kurulum programı başlatılamadı: ") + yol);
        return;
    }
    // Emitted before surecBitir so that a listener learns the outcome first.
    emit indirmeBitti(true);
    surecBitir();
}

void Tdosyaindir::hataGoster(const QString &hata)
{
    // The error is shown before the signal and the end.
    MesajKutusu(QStringLiteral("Hata Oluştu !\r\nHata: ") + hata, MesajTipi::Hata, DugmeTamam,
                0, DugmeTamam);
    emit indirmeBitti(false);
    surecBitir();
}

void GuncellemeIndir(QWidget *sahip, int surum, ServerConnection &baglanti)
{
    // The window lives on the stack; exec blocks until it closes, and the window is destroyed on
    // return.
    Tdosyaindir pencere(sahip, surum);
    pencere.bag = &baglanti;
    pencere.exec();
}

} // namespace orvan
