#include "dosyaindir.h"

#include "guncellemekurallari.h"
#include "kurulumdosyasi.h"
#include "kurulumimzasi.h"
#include "kurulumindirici.h"

#include "app/adresler.h"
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

// A signature is 64 bytes; a longer answer is not one and is not read further.
constexpr qint64 imzaEnCokBoy = 4096;
// The largest installer taken.
constexpr qint64 kurulumEnCokBoy = qint64(1) << 30;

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
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->FormActivate();
    });
}

void Tdosyaindir::reject()
{
    if (m_indirici->calisiyor())
        return;
    QDialog::reject();
}

void Tdosyaindir::FormActivate()
{
    if (m_basladi)
        return;
    m_basladi = true;

    const QString yol = kurulumDosyasiYolu();
    QString neden;
    if (!eskiKurulumuSil(yol, &neden)) {
        reportGeneralError(QStringLiteral("Eski kurulum dosyası silinemedi: ") + yol
                           + QStringLiteral(" (") + neden + QLatin1Char(')'));
        return;
    }
    connect(m_indirici, &KurulumIndirici::ilerleme, this, &Tdosyaindir::ilerleme);
    connect(m_indirici, &KurulumIndirici::bitti, this, &Tdosyaindir::yanitGeldi);
    m_indirici->indir(m_adres, istekBasliklari(), kurulumEnCokBoy);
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

void Tdosyaindir::yanitGeldi()
{
    disconnect(m_indirici, nullptr, this, nullptr);
    // Only a whole answer of 200 is an installer: an error page or a cut file is
    // never started.
    const QString kusur = indirmeKusuru(m_indirici->yanit());
    if (!kusur.isEmpty()) {
        hataGoster(kusur);
        return;
    }
    m_kurulum = m_indirici->govde();
    connect(m_indirici, &KurulumIndirici::bitti, this, &Tdosyaindir::imzaGeldi);
    m_indirici->indir(QUrl(imzaAdresi(m_adres.toString())), istekBasliklari(), imzaEnCokBoy);
}

void Tdosyaindir::imzaGeldi()
{
    disconnect(m_indirici, nullptr, this, nullptr);
    const IndirmeYaniti &bilgi = m_indirici->yanit();
    // No signature published (or none could be fetched): nothing to check.
    if (bilgi.durum != 200) {
        hataGoster(imzaYokMetni());
        return;
    }
    if (!indirmeKusuru(bilgi).isEmpty()
        || !imzaGecerli(m_kurulum, m_indirici->govde(), kurulumAcikAnahtari())) {
        m_kurulum.clear();
        hataGoster(imzaGecersizMetni());
        return;
    }
    kurulumuBaslat();
}

void Tdosyaindir::kurulumuBaslat()
{
    const QString yol = kurulumDosyasiYolu();
    QString neden;
    const bool yazildi = kurulumDosyasiYaz(kurulumKlasoru(), yol, m_kurulum, &neden);
    m_kurulum.clear();
    if (!yazildi) {
        reportGeneralError(QStringLiteral("Kurulum dosyası yazılamadı: ") + yol
                           + QStringLiteral(" (") + neden + QLatin1Char(')'));
        return;
    }
    if (!QProcess::startDetached(yol, {QStringLiteral("/silent")}, kurulumKlasoru())) {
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
