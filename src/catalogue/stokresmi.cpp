/*
 * Fetches a stock's picture from the web server off the UI thread: the address is built from the
 * server base and the stock number, the body is downloaded and decoded on a global pool thread,
 * and the image is queued back to the application's thread for the callback. The base can be
 * overridden under a mutex.
 */
#include "stokresmi.h"

#include "widgets/sunucuresmi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QUrlQuery>

namespace orvan {

namespace {

QMutex adresKilidi;
QString &testAdresi()
{
    static QString adres;
    return adres;
}

constexpr int istekZamanAsimiMs = 15000;

// The body of a successful answer, empty for every failure.
QByteArray resimIndir(const QUrl &adres)
{
    // Manager and local event loop both live on the pool thread; the wait ends at finished, also
    // when the 15 000 ms transfer timeout stops the download.
    QNetworkAccessManager ag;
    QNetworkRequest istek(adres);
    istek.setTransferTimeout(istekZamanAsimiMs);
    istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *cevap = ag.get(istek);
    QEventLoop dongu;
    QObject::connect(cevap, &QNetworkReply::finished, &dongu, &QEventLoop::quit);
    dongu.exec();
    QByteArray govde;
    const int durum = cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (cevap->error() == QNetworkReply::NoError && durum == 200)
        govde = cevap->readAll();
    delete cevap;
    return govde;
}

} // namespace

QString webSunucuAdresi()
{
    QMutexLocker kilit(&adresKilidi);
    // An empty override falls back to webSunucuTabani().
    return testAdresi().isEmpty() ? webSunucuTabani() : testAdresi();
}

void setWebSunucuAdresi(const QString &adres)
{
    QMutexLocker kilit(&adresKilidi);
    testAdresi() = adres;
}

QUrl stokResmiAdresi(int stokno)
{
    QString taban = webSunucuAdresi();
    // A base with or without a trailing slash yields the same address, with the query id=42 for
    // stock 42.
    if (!taban.endsWith(QLatin1Char('/')))
        taban += QLatin1Char('/');
    QUrl adres(taban + QStringLiteral("resimgoster.ashx"));
    QUrlQuery sorgu;
    sorgu.addQueryItem(QStringLiteral("id"), QString::number(stokno));
    adres.setQuery(sorgu);
    return adres;
}

QImage resimBaytlariniCoz(const QByteArray &veri, QString *hata)
{
    return sunucuResmi(veri, hata);
}

void stokResminiGetir(int stokno, QObject *alici, std::function<void(const QImage &)> teslim)
{
    const QUrl adres = stokResmiAdresi(stokno);
    QPointer<QObject> hedef(alici);
    QThreadPool::globalInstance()->start([adres, hedef, teslim] {
        const QByteArray govde = resimIndir(adres);
        // Failures come back empty and are dropped here too, so on failure the callback is never
        // called.
        if (govde.size() < stokResmiEnAzBoy)
            return;
        const QImage resim = resimBaytlariniCoz(govde);
        if (resim.isNull())
            return;
        // The QPointer is only read on the UI thread, where the dialog lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [hedef, teslim, resim] {
                if (hedef)
                    teslim(resim);
            },
            Qt::QueuedConnection);
    });
}

} // namespace orvan
