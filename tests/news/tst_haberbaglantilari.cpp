// The news part wired into the main window: the "Duyurular" tab holds the
// announcements page, the menu opens the mail and request windows, and the
// login hands an unknown computer and a new version to the news windows.

#include "app/anapencere.h"
#include "app/girisdevirleri.h"
#include "app/mesajkutusu.h"
#include "istemcikurulumu.h"
#include "news/dosyaindir.h"
#include "news/duyurularsayfasi.h"
#include "news/formistekyeni.h"
#include "news/kullanicikayit.h"
#include "news/mailform.h"
#include "server/baglan.h"

#include <QAction>
#include <QTimer>
#include <QtTest>

using namespace orvan;

namespace {

// Closes the first modal window that opens and tells which class it was.
QString acilanPencere(QAction *eylem)
{
    QString ad;
    QTimer zamanlayici;
    zamanlayici.setInterval(20);
    QObject::connect(&zamanlayici, &QTimer::timeout, [&ad, &zamanlayici] {
        auto *pencere = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!pencere)
            return;
        zamanlayici.stop();
        ad = QString::fromLatin1(pencere->metaObject()->className()) + QLatin1Char('|')
             + pencere->windowTitle();
        pencere->reject();
    });
    zamanlayici.start();
    eylem->trigger();
    return ad;
}

} // namespace

class TestHaberBaglantilari : public QObject
{
    Q_OBJECT

private slots:
    void baglantilar();
};

void TestHaberBaglantilari::baglantilar()
{
    setBaglanWait([](int) {});
    setMesajKutusuResponder([](const MesajKutusuIstek &) { return int(SonucTamam); });
    TForm1 w;
    w.bagc().setPort(QStringLiteral("1"));   // nothing answers: the windows open all the same
    sayfalariBagla(w);

    auto *duyurular = w.sayfaKabi(Sayfa::Duyurular)->findChild<DuyurularSayfasi *>();
    QVERIFY(duyurular);
    // A customer without the campaign page: a campaign announcement leads nowhere.
    QVERIFY(duyurular->sayfaAcikMi);
    w.sbilgi().setMusteriTipi(4);
    w.RolDuzeniUygula();
    QVERIFY(!duyurular->sayfaAcikMi(Sayfa::KampanyaliStoklar));
    QVERIFY(duyurular->sayfaAcikMi(Sayfa::YeniStoklar));
    QCOMPARE(acilanPencere(w.M1), QStringLiteral("orvan::Tmailform|Mail Gönder"));
    QCOMPARE(acilanPencere(w.N4),
             QStringLiteral("orvan::Tkullanicikayit|Şifre Değiştirme İsteği"));

    using IstekFormu = void (*)(QWidget *, const QString &);
    using Guncelleme = void (*)(QWidget *, int, ServerConnection &);
    const auto *istek = girisDevirleri().istekFormuAc.target<IstekFormu>();
    const auto *guncelleme = girisDevirleri().guncellemeIndir.target<Guncelleme>();
    QVERIFY(istek && *istek == &IstekFormuAc);
    QVERIFY(guncelleme && *guncelleme == &GuncellemeIndir);
    setMesajKutusuResponder({});
}

QTEST_MAIN(TestHaberBaglantilari)
#include "tst_haberbaglantilari.moc"
