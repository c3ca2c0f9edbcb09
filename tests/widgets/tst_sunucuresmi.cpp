// Pictures from a server, through every widget that shows one: only JPEG, PNG and
// GIF are decoded, by their first bytes; an SVG that names a local picture does
// not make the program open that file (inotify sees every open), a picture whose
// header states a huge size is refused before pixel memory is taken (the
// process stays far below 300 MB), a cut JPEG is no picture, and sound pictures
// of the three formats are shown.

#include "widgets/bannerview.h"
#include "widgets/griddelegate.h"
#include "widgets/picturestrip.h"
#include "widgets/sunucuresmi.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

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

private:
    QTemporaryDir m_klasor;
};

void TestSunucuResmi::yalnizcaUcBicimSinirliBoyda_data()
{
    QTest::addColumn<QByteArray>("bayt");
    QTest::addColumn<QSize>("gosterilen");   // invalid: no picture

    const QByteArray jpeg = kodla({64, 48}, "JPEG");
    const QByteArray png = kodla({20, 10}, "PNG");
    const QByteArray gif = QByteArray::fromBase64(
        "R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");   // 1 x 1
    QTest::newRow("jpeg") << jpeg << QSize(64, 48);
    QTest::newRow("png") << png << QSize(20, 10);
    QTest::newRow("gif") << gif << QSize(1, 1);

    const QString yerel = m_klasor.filePath(QStringLiteral("yerel.png"));
    QTest::newRow("yerel dosyayı anan svg")
        << ("<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"400\" height=\"100\">"
            "<image width=\"400\" height=\"100\" xlink:href=\"file://"
            + yerel.toUtf8() + "\"/></svg>")
        << QSize();
    QTest::newRow("bmp") << kodla({20, 10}, "BMP") << QSize();
    QTest::newRow("kesik jpeg") << jpeg.left(jpeg.size() / 2) << QSize();
    QTest::newRow("dev jpeg") << jpegBoyuDegis(jpeg, 60000, 60000) << QSize();
    QTest::newRow("40 megapikselden büyük jpeg") << jpegBoyuDegis(jpeg, 8000, 8000) << QSize();
    QTest::newRow("dev png") << pngBoyuDegis(png, 100000, 100000) << QSize();
    QTest::newRow("geniş png") << pngBoyuDegis(png, 9000, 10) << QSize();
    QTest::newRow("dev gif") << gifBoyuDegis(gif, 65535, 65535) << QSize();
    QTest::newRow("sıfır boyutlu gif") << gifBoyuDegis(gif, 0, 0) << QSize();
}

void TestSunucuResmi::yalnizcaUcBicimSinirliBoyda()
{
    QFETCH(QByteArray, bayt);
    QFETCH(QSize, gosterilen);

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
    QCOMPARE(serit.setPictureData(bayt), gosterilen.isValid());
    QCOMPARE(decodeGridImage(bayt).isNull(), !gosterilen.isValid());

    char olaylar[4096];
    const ssize_t okunan = read(izleyici, olaylar, sizeof olaylar);
    close(izleyici);
    QVERIFY2(okunan <= 0, "the local picture named by the server's bytes was opened");
    QVERIFY2(enCokBellekMb() < 300, qPrintable(QString::number(enCokBellekMb())));
}

QTEST_MAIN(TestSunucuResmi)
#include "tst_sunucuresmi.moc"
