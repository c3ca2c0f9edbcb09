// Pictures from a server, through every widget that shows one: only JPEG, PNG and
// GIF are decoded, by their first bytes; an SVG that names a local picture does
// not make the program open that file (inotify sees every open), a picture whose
// header states a huge size is refused before pixel memory is taken (the
// process stays far below 300 MB), a cut JPEG is no picture, and sound pictures
// of the three formats are shown. The bottom banner takes a BMP as well, with the
// same size check from its header, read by Qt's built-in reader, which no image
// plugin of the installation stands in for.

#include "widgets/bannerview.h"
#include "widgets/griddelegate.h"
#include "widgets/picturestrip.h"
#include "widgets/sunucuresmi.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvan;

namespace {

QByteArray kodla(const QSize &boy, const char *bicim)
{
    QImage resim(boy, QImage::Format_RGB32);
    resim.fill(Qt::darkCyan);
    QByteArray bayt;
    QBuffer tampon(&bayt);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, bicim);
    return bayt;
}

// A JPEG whose frame header states another size (the first SOFn marker).
QByteArray jpegBoyuDegis(QByteArray jpeg, quint16 en, quint16 boy)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2)) {
            jpeg[i + 5] = char(boy >> 8);
            jpeg[i + 6] = char(boy & 0xFF);
            jpeg[i + 7] = char(en >> 8);
            jpeg[i + 8] = char(en & 0xFF);
            break;
        }
    }
    return jpeg;
}

QByteArray pngBoyuDegis(QByteArray png, quint32 en, quint32 boy)
{
    for (int k = 0; k < 4; ++k) {
        png[16 + k] = char(en >> (24 - 8 * k));
        png[20 + k] = char(boy >> (24 - 8 * k));
    }
    return png;
}

QByteArray gifBoyuDegis(QByteArray gif, quint16 en, quint16 boy)
{
    gif[6] = char(en & 0xFF);
    gif[7] = char(en >> 8);
    gif[8] = char(boy & 0xFF);
    gif[9] = char(boy >> 8);
    return gif;
}

// A BMP whose bitmap header (40 bytes) states another size; a negative height
// is a picture whose rows run top down.
QByteArray bmpBoyuDegis(QByteArray bmp, qint32 en, qint32 boy)
{
    for (int k = 0; k < 4; ++k) {
        bmp[18 + k] = char(quint32(en) >> (8 * k));
        bmp[22 + k] = char(quint32(boy) >> (8 * k));
    }
    return bmp;
}

qint64 enCokBellekMb()
{
    struct rusage kullanim = {};
    getrusage(RUSAGE_SELF, &kullanim);
    return kullanim.ru_maxrss / 1024;   // kilobytes on Linux
}

} // namespace

class TestSunucuResmi : public QObject
{
    Q_OBJECT

private slots:
    void yalnizcaUcBicimSinirliBoyda_data();
    void yalnizcaUcBicimSinirliBoyda();
    void bmpYerlesikOkuyucuyla();

private:
    QTemporaryDir m_klasor;
};

void TestSunucuResmi::yalnizcaUcBicimSinirliBoyda_data()
{
    QTest::addColumn<QByteArray>("bayt");
    QTest::addColumn<QSize>("gosterilen");   // invalid: no picture
    QTest::addColumn<QSize>("altBanner");    // what the bottom banner shows

    const QByteArray jpeg = kodla({64, 48}, "JPEG");
    const QByteArray png = kodla({20, 10}, "PNG");
    const QByteArray bmp = kodla({20, 10}, "BMP");
    const QByteArray gif = QByteArray::fromBase64(
        "R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");   // 1 x 1
    QTest::newRow("jpeg") << jpeg << QSize(64, 48) << QSize(64, 48);
    QTest::newRow("png") << png << QSize(20, 10) << QSize(20, 10);
    QTest::newRow("gif") << gif << QSize(1, 1) << QSize(1, 1);

    const QString yerel = m_klasor.filePath(QStringLiteral("yerel.png"));
    QTest::newRow("yerel dosyayı anan svg")
        << ("<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"400\" height=\"100\">"
            "<image width=\"400\" height=\"100\" xlink:href=\"file://"
            + yerel.toUtf8() + "\"/></svg>")
        << QSize() << QSize();
    QTest::newRow("bmp") << bmp << QSize() << QSize(20, 10);
    QTest::newRow("kesik jpeg") << jpeg.left(jpeg.size() / 2) << QSize() << QSize();
    QTest::newRow("dev jpeg") << jpegBoyuDegis(jpeg, 60000, 60000) << QSize()
                          << QSize();
    QTest::newRow("40 megapikselden büyük jpeg") << jpegBoyuDegis(jpeg, 8000, 8000)
                                                     << QSize() << QSize();
    QTest::newRow("dev png") << pngBoyuDegis(png, 100000, 100000) << QSize() << QSize();
    QTest::newRow("geniş png") << pngBoyuDegis(png, 9000, 10) << QSize() << QSize();
    QTest::newRow("dev gif") << gifBoyuDegis(gif, 65535, 65535) << QSize() << QSize();
    QTest::newRow("sıfır boyutlu gif") << gifBoyuDegis(gif, 0, 0) << QSize() << QSize();
    QTest::newRow("yukarıdan aşağı bmp") << bmpBoyuDegis(bmp, 20, -10) << QSize()
                                         << QSize(20, 10);
    QTest::newRow("dev bmp") << bmpBoyuDegis(bmp, 100000, 100000) << QSize() << QSize();
    QTest::newRow("ters dev bmp") << bmpBoyuDegis(bmp, 8000, INT_MIN) << QSize() << QSize();
    QTest::newRow("40 megapikselden büyük bmp") << bmpBoyuDegis(bmp, 8000, 8000) << QSize()
                                                << QSize();
    QTest::newRow("kesik bmp") << bmp.left(20) << QSize() << QSize();
}

void TestSunucuResmi::yalnizcaUcBicimSinirliBoyda()
{
    QFETCH(QByteArray, bayt);
    QFETCH(QSize, gosterilen);
    QFETCH(QSize, altBanner);

    // The local picture an SVG could name, watched for any open.
    const QString yerel = m_klasor.filePath(QStringLiteral("yerel.png"));
    QFile dosya(yerel);
    QVERIFY(dosya.open(QIODevice::WriteOnly));
    dosya.write(kodla({400, 100}, "PNG"));
    dosya.close();
    const int izleyici = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(izleyici >= 0);
    QVERIFY(inotify_add_watch(izleyici, QFile::encodeName(yerel).constData(), IN_OPEN) >= 0);

    const QImage resim = sunucuResmi(bayt);
    QCOMPARE(resim.isNull(), !gosterilen.isValid());
    if (gosterilen.isValid())
        QCOMPARE(resim.size(), gosterilen);
    BannerView banner;
    QCOMPARE(banner.setPictureData(bayt), gosterilen.isValid());
    QCOMPARE(banner.hasPicture(), gosterilen.isValid());
    PictureStrip serit;
    QCOMPARE(serit.setPictureData(bayt), altBanner.isValid());
    QCOMPARE(serit.picture().size(), altBanner.isValid() ? altBanner : QSize(0, 0));
    QCOMPARE(altBannerResmi(bayt).size(), altBanner.isValid() ? altBanner : QSize(0, 0));
    QCOMPARE(decodeGridImage(bayt).isNull(), !gosterilen.isValid());

    char olaylar[4096];
    const ssize_t okunan = read(izleyici, olaylar, sizeof olaylar);
    close(izleyici);
    QVERIFY2(okunan <= 0, "the local picture named by the server's bytes was opened");
    QVERIFY2(enCokBellekMb() < 300, qPrintable(QString::number(enCokBellekMb())));
}

void TestSunucuResmi::bmpYerlesikOkuyucuyla()
{
    // The bottom banner's BMP is read by the reader built into QtGui; with the
    // format named and guessing off, a plugin claiming "bmp" would be asked first.
    QVERIFY(QImageReader::supportedImageFormats().contains("bmp"));
    const QStringList yollar = QCoreApplication::libraryPaths();
    for (const QString &yol : yollar) {
        QDirIterator eklentiler(yol + QStringLiteral("/imageformats"), QDir::Files);
        while (eklentiler.hasNext()) {
            const QString dosya = eklentiler.next();
            const QJsonArray anahtarlar = QPluginLoader(dosya).metaData()
                                              .value(QStringLiteral("MetaData")).toObject()
                                              .value(QStringLiteral("Keys")).toArray();
            QVERIFY2(!anahtarlar.contains(QStringLiteral("bmp")), qPrintable(dosya));
        }
    }
}

QTEST_MAIN(TestSunucuResmi)
#include "tst_sunucuresmi.moc"
