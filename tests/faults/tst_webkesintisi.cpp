// The web and download server misbehave: a stock picture, a payment receipt (PDF)
// and the installer arrive cut short, late, or with a length other than the one
// they declare. The picture is never handed over half (the window keeps what it
// showed), the receipt is never saved or opened half, and the installer is never
// saved or started half; a late but whole answer is used as usual.

#include "faultyrelay.h"
#include "standinprocess.h"

#include "account/ayrintitahsilat.h"
#include "app/documentsfolder.h"
#include "app/kabukac.h"
#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "catalogue/stokresmi.h"
#include "news/dosyaindir.h"
#include "news/guncellemekurallari.h"
#include "server/dataset/dataset.h"
#include "server/resultcopy.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvan;
using namespace orvan::test;

namespace {

FaultyRelay::Fault ariza(const QString &ad)
{
    if (ad == QStringLiteral("yavaş"))
        return FaultyRelay::Fault::delay(1500);
    if (ad == QStringLiteral("yarıda kesilir"))
        return FaultyRelay::Fault::resetMidBody();
    if (ad == QStringLiteral("boyundan kısa gelir"))
        return FaultyRelay::Fault::wrongLength(700);
    if (ad == QStringLiteral("boyunu kısa bildirir"))
        return FaultyRelay::Fault::wrongLength(-300);
    qFatal("unknown fault %s", qPrintable(ad));
}

} // namespace

class TstWebKesintisi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void stokResmi_data();
    void stokResmi();
    void makbuz_data();
    void makbuz();
    void kurulum_data();
    void kurulum();

private:
    void arizalar();
    QImage resimBekle(int stokno);

    StandinProcess m_standin;
    std::unique_ptr<FaultyRelay> m_web;
    std::unique_ptr<FaultyRelay> m_uygulama;
    QTemporaryDir m_klasor;
    QStringList m_mesajlar;
    QList<QUrl> m_acilanlar;
    int m_bitis = 0;
    int m_resimliStok = 0;
    QImage m_resim;
    int m_makbuzNo = 0;
    QByteArray m_makbuz;
};

void TstWebKesintisi::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    // The stand-in describes its installer as the version the download asks for.
    QCOMPARE(m_standin.admin({QStringLiteral("set-version"), QStringLiteral("7")}), 0);
    m_web = std::make_unique<FaultyRelay>(m_standin.webPort());
    m_uygulama = std::make_unique<FaultyRelay>(m_standin.port());
    qputenv("XDG_DATA_HOME", m_klasor.filePath(QStringLiteral("veri")).toUtf8());
    setBelgelerKlasoruOverride(m_klasor.filePath(QStringLiteral("belgeler")));
    QDir().mkpath(m_klasor.filePath(QStringLiteral("belgeler")));
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
    setKabukAcici([this](const QUrl &adres) {
        m_acilanlar << adres;
        return true;
    });
    setSurecBitirici([this] { ++m_bitis; });

    // A picture and a receipt as they come straight from the stand-in.
    setWebSunucuAdresi(QStringLiteral("http://127.0.0.1:%1/").arg(m_standin.webPort()));
    for (int stokno = 1; stokno < 20 && m_resim.isNull(); ++stokno) {
        m_resim = resimBekle(stokno);
        m_resimliStok = stokno;
    }
    QVERIFY(!m_resim.isNull());
    ServerConnection dogrudan;
    dogrudan.setHostName(QStringLiteral("127.0.0.1"));
    dogrudan.setPort(QString::number(m_standin.port()));
    {
        // The first collection of the demo dealer's statement paid by virtual POS.
        BaglantiKapatici kapat(dogrudan);
        dogrudan.open();
        TServerMethods1Client proxy(dogrudan);
        DataSet ekstre;
        if (const TableReader *okuyucu = proxy.CariEkstreVer(1))
            copyReader(*okuyucu, ekstre);
        const int idno = ekstre.fieldIndex(QStringLiteral("IDNO"));
        for (int row = 0; row < ekstre.recordCount() && m_makbuzNo == 0; ++row)
            m_makbuzNo = proxy.SanalposSiranoVer(ekstre.value(row, idno).toInt());
        qint64 boy = 0;
        if (const QByteArray *akim = proxy.SAnalPosPdfVer(m_makbuzNo, boy))
            m_makbuz = *akim;
    }
    QVERIFY(m_makbuz.startsWith("%PDF"));
}

void TstWebKesintisi::init()
{
    m_mesajlar.clear();
    m_acilanlar.clear();
    m_bitis = 0;
}

void TstWebKesintisi::cleanupTestCase()
{
    setWebSunucuAdresi(QString());
    setBelgelerKlasoruOverride(QString());
    setMesajKutusuResponder({});
    setKabukAcici({});
    setSurecBitirici({});
    if (m_web)
        m_web->stop();
    if (m_uygulama)
        m_uygulama->stop();
    m_standin.stop();
}

void TstWebKesintisi::arizalar()
{
    QTest::addColumn<QString>("ariza");
    QTest::addColumn<bool>("basarir");
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << false;
    QTest::newRow("boyundan kısa gelir") << "boyundan kısa gelir" << false;
    QTest::newRow("boyunu kısa bildirir") << "boyunu kısa bildirir" << false;
    QTest::newRow("yavaş") << "yavaş" << true;
}

// The picture stokResminiGetir hands over within a few seconds, or a null one.
QImage TstWebKesintisi::resimBekle(int stokno)
{
    QObject alici;
    QImage gelen;
    bool geldi = false;
    stokResminiGetir(stokno, &alici, [&](const QImage &resim) {
        gelen = resim;
        geldi = true;
    });
    QTest::qWaitFor([&] { return geldi; }, 4000);
    return gelen;
}

void TstWebKesintisi::stokResmi_data()
{
    arizalar();
}

void TstWebKesintisi::stokResmi()
{
    QFETCH(QString, ariza);
    QFETCH(bool, basarir);
    setWebSunucuAdresi(QStringLiteral("http://127.0.0.1:%1/").arg(m_web->port()));
    m_web->arm(QStringLiteral("resimgoster.ashx"), ::ariza(ariza));
    const QImage resim = resimBekle(m_resimliStok);
    if (basarir)
        QCOMPARE(resim, m_resim);
    else
        QVERIFY(resim.isNull());   // nothing handed over: the old picture stays
    QVERIFY(m_mesajlar.isEmpty());
}

void TstWebKesintisi::makbuz_data()
{
    arizalar();
    QTest::newRow("bildirilen boy tutmaz") << "bildirilen boy tutmaz" << false;
}

void TstWebKesintisi::makbuz()
{
    QFETCH(QString, ariza);
    QFETCH(bool, basarir);
    const QString yol = sanalPosBelgeYolu(m_makbuzNo);
    {
        QFile eski(yol);   // an earlier receipt never passes for this one
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("%PDF eski");
    }
    if (ariza == QStringLiteral("bildirilen boy tutmaz")) {
        // A whole answer whose announced size is not the size of the bytes.
        m_uygulama->arm(QStringLiteral("SAnalPosPdfVer"),
                        FaultyRelay::Fault::editBody([](const QByteArray &govde) {
                            const QByteArray basi = "{\"result\":[";
                            const qsizetype virgul = govde.indexOf(',');
                            const qint64 boy = govde.mid(basi.size(), virgul - basi.size())
                                                   .toLongLong();
                            return basi + QByteArray::number(boy + 10) + govde.mid(virgul);
                        }));
    } else {
        m_uygulama->arm(QStringLiteral("SAnalPosPdfVer"), ::ariza(ariza));
    }
    ServerConnection con;
    con.setHostName(QStringLiteral("127.0.0.1"));
    con.setPort(QString::number(m_uygulama->port()));
    Tayrinti_tahsilat pencere;
    pencere.con = &con;
    pencere.sirano = m_makbuzNo;
    pencere.belgeyazClick();
    if (basarir) {
        // Made anew for every call (its time stamp differs), and whole.
        QFile dosya(yol);
        QVERIFY(dosya.open(QIODevice::ReadOnly));
        const QByteArray belge = dosya.readAll();
        QVERIFY(belge.startsWith("%PDF") && belge.trimmed().endsWith("%%EOF"));
        QVERIFY(qAbs(belge.size() - m_makbuz.size()) < 64);
        QCOMPARE(m_acilanlar, QList<QUrl>{QUrl::fromLocalFile(yol)});
    } else {
        QVERIFY(!QFile::exists(yol));
        QVERIFY(m_acilanlar.isEmpty());
    }
}

void TstWebKesintisi::kurulum_data()
{
    // "boyunu kısa bildirir" is whole as far as HTTP goes: only the installer's
    // signature tells.
    arizalar();
}

void TstWebKesintisi::kurulum()
{
    QFETCH(QString, ariza);
    QFETCH(bool, basarir);
    const QString iz = QDir(qEnvironmentVariable("XDG_DATA_HOME"))
                           .filePath(QStringLiteral("Orvan/kurulum.log"));
    QFile::remove(iz);
    QFile::remove(kurulumDosyasiYolu());
    m_web->arm(QStringLiteral("OrvanSetup.exe"), ::ariza(ariza));
    Tdosyaindir pencere(nullptr, 7,
                        QUrl(kurulumAdresi(QStringLiteral("http://127.0.0.1:%1")
                                               .arg(m_web->port()))));
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.FormActivate();
    QVERIFY(bitti.wait(20000));
    QVERIFY2(bitti.at(0).at(0).toBool() == basarir, qPrintable(m_mesajlar.join('\n')));
    QCOMPARE(m_bitis, 1);
    if (basarir) {
        QVERIFY(m_mesajlar.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(iz), 10000);
        return;
    }
    QCOMPARE(m_mesajlar.size(), 1);   // the error is reported
    QVERIFY(!QFile::exists(kurulumDosyasiYolu()));
    QTest::qWait(300);
    QVERIFY(!QFile::exists(iz));      // and nothing was started
}

QTEST_MAIN(TstWebKesintisi)
#include "tst_webkesintisi.moc"
