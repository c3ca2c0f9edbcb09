/*
 * Builds the virtual-POS page address in two forms from one shared base: raw, and with the
 * customer name and balance query-encoded. It also picks where the page opens from the embedded
 * view's version and the external browser's path, and keeps the two message texts so every caller
 * shows the same wording.
 */
#include "account/sanalposadresi.h"

#include "app/urlcoding.h"

namespace orvan {

namespace {

QString sayfaTabani(const QString &webTabani)
{
    QString taban = webTabani;
    if (!taban.endsWith(QLatin1Char('/')))
        taban += QLatin1Char('/');
    return taban + QStringLiteral("velankart.html?carino=");
}

} // namespace

QString sanalPosAdresi(const QString &webTabani, int carino, const QString &cariAdi,
                       const QString &bakiye)
{
    return sayfaTabani(webTabani) + QString::number(carino)
        + QStringLiteral("&sube=MERKEZ&firmasi=") + cariAdi + QStringLiteral("&bakiye=")
        + bakiye;
}

QString sanalPosAdresiKodlu(const QString &webTabani, int carino, const QString &cariAdi,
                            const QString &bakiye)
{
    return sayfaTabani(webTabani) + QString::number(carino)
        + QStringLiteral("&sube=MERKEZ&firmasi=") + urlSorguDegeri(cariAdi)
        + QStringLiteral("&bakiye=") + urlSorguDegeri(bakiye);
}

SanalPosHedefi sanalPosHedefi(int tarayiciSurumu, const QString &chromeYolu)
{
    if (tarayiciSurumu >= gomuluTarayiciEnAzSurum)
        return SanalPosHedefi::Gomulu;
    // A path made only of blanks is empty after trimmed(), so it counts as no browser.
    if (!chromeYolu.trimmed().isEmpty())
        return SanalPosHedefi::Harici;
    return SanalPosHedefi::Yok;
}

QString sanalPosBaglantiHatasi()
{
    return QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !");
}

QString sanalPosGuvenlikUyarisi()
{
    return QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\n"
                          "Lütfen Windows'u güncelleyiniz");
}

} // namespace orvan
