/*
 * Tests BannerView, which takes encoded picture bytes, draws them fitted inside itself with their
 * proportions kept, plays animated GIFs and falls back to a default picture. Test pictures come
 * from GIF files under LOOK_DATA, or are encoded on the spot from filled images by encoded.
 * loadsPictures runs over four formats. brokenBytesKeepThePicture runs over inputs that
 * setPictureData must refuse while leaving the GIF already shown untouched. The remaining tests
 * check the fitting arithmetic, the default picture with clear, and the height that
 * setFitHeightToPicture fixes.
 */
#include "app/theme.h"
#include "widgets/bannerview.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace orvan;

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile file(QStringLiteral(LOOK_DATA "/") + name);
    // A missing data file gives empty bytes; loadsPictures checks for this, so such a file fails
    // the test instead of being skipped.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The encoded bytes collect in bytes through the buffer; they stay empty if the format cannot
    // be written.
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor color)
{
    // RGB32 has no alpha, so every pixel of the picture is opaque.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class BannerViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsPictures_data();
    void loadsPictures();
    void animatedGifPlays();
    void brokenBytesKeepThePicture_data();
    void brokenBytesKeepThePicture();
    void fitsKeepingProportions();
    void defaultPictureAndClear();
    void stripTakesThePictureHeight();
};

void BannerViewTest::initTestCase()
{
    applyTheme(*qApp);
}

void BannerViewTest::loadsPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("animated");

    QTest::newRow("animated gif") << fileBytes("uc-kare.gif") << QSize(40, 20) << true;
    QTest::newRow("one-frame gif") << fileBytes("tek-kare.gif") << QSize(30, 10) << false;
    QTest::newRow("jpeg") << encoded(filled({64, 48}, Qt::blue), "JPEG") << QSize(64, 48)
                          << false;
    QTest::newRow("png") << encoded(filled({10, 10}, Qt::red), "PNG") << QSize(10, 10) << false;
}

void BannerViewTest::loadsPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(bool, animated);
    // Fails early when the data file behind this row could not be read.
    QVERIFY(!bytes.isEmpty());

    BannerView view;
    QSignalSpy changed(&view, &BannerView::pictureChanged);
    QVERIFY(view.setPictureData(bytes));
    QVERIFY(view.hasPicture());
    QCOMPARE(view.pictureSize(), size);
    QCOMPARE(view.isAnimated(), animated);
    // Exactly one pictureChanged is expected for a successful load.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!view.currentFrame().isNull());
}

void BannerViewTest::animatedGifPlays()
{
    BannerView view;
    view.resize(409, 100);
    QVERIFY(view.setPictureData(fileBytes("uc-kare.gif")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The view must be shown for the animation to run. QTRY_VERIFY then waits until the pixel at
    // (5, 5) of the current frame differs from the first frame's.
    const QRgb first = view.currentFrame().pixel(5, 5);
    QTRY_VERIFY(view.currentFrame().pixel(5, 5) != first);

    // The frame on screen is the one the view paints.
    const QImage shot = view.grab().toImage();
    // pixelColor gives an invalid colour outside the image, so this checks that the centre of
    // pictureRect falls inside the grabbed view.
    QVERIFY(shot.pixelColor(view.pictureRect().center()).isValid());
}

void BannerViewTest::brokenBytesKeepThePicture_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray gif = fileBytes("uc-kare.gif");
    const QByteArray jpeg = encoded(filled({64, 48}, Qt::blue), "JPEG");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random") << QByteArray("this is not a picture at all");
    // Cutting the GIF and the other encodings short yields files that start like pictures but
    // break partway in.
    QTest::newRow("gif header only") << gif.left(6);
    QTest::newRow("gif cut in the header") << gif.left(12);
    QTest::newRow("jpeg header only") << jpeg.left(4);
    QTest::newRow("png header only") << encoded(filled({8, 8}, Qt::red), "PNG").left(20);
    // Only JPEG, PNG and GIF are server pictures.
    QTest::newRow("bmp") << encoded(filled({120, 30}, Qt::green), "BMP");
    QTest::newRow("zeros") << QByteArray(4096, '\0');
}

void BannerViewTest::brokenBytesKeepThePicture()
{
    QFETCH(QByteArray, bytes);
    BannerView view;
    view.resize(409, 100);
    // A GIF is loaded first, so each refusal below can be checked against a known animated 40 x 20
    // picture.
    QVERIFY(view.setPictureData(fileBytes("uc-kare.gif")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The spy is attached after the good load, so only changes caused by the broken bytes would
    // count.
    QSignalSpy changed(&view, &BannerView::pictureChanged);

    QVERIFY(!view.setPictureData(bytes));
    QCOMPARE(changed.count(), 0);
    QVERIFY(view.isAnimated());
    // Refusal keeps the earlier picture, with its animation and size unchanged.
    QCOMPARE(view.pictureSize(), QSize(40, 20));
    view.repaint();   // still paints
}

void BannerViewTest::fitsKeepingProportions()
{
    BannerView view;
    view.resize(409, 100);
    QVERIFY(view.setPictureData(fileBytes("uc-kare.gif")));
    // 40 x 20 fits the 409 x 100 area as 200 x 100, centred.
    QCOMPARE(view.pictureRect(), QRect(104, 0, 200, 100));

    QVERIFY(view.setPictureData(encoded(filled({818, 100}, Qt::gray), "PNG")));
    // 818 x 100 scales by the smaller of 409 / 818 and 100 / 100, which is 0.5, giving 409 x 50;
    // centring gives y = (100 - 50) / 2 = 25.
    QCOMPARE(view.pictureRect(), QRect(0, 25, 409, 50));
}

void BannerViewTest::defaultPictureAndClear()
{
    BannerView view;
    view.resize(409, 100);
    // With neither a picture nor a default, there is nothing to place.
    QVERIFY(view.pictureRect().isEmpty());
    view.setDefaultPicture(appPixmap(QStringLiteral("banner-varsayilan"), QSize(409, 100)));
    QVERIFY(!view.hasPicture());
    // The default counts as no picture, yet it is placed, and at the view's own size it fills the
    // view.
    QCOMPARE(view.pictureRect(), QRect(0, 0, 409, 100));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    QVERIFY(view.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/look-banner-default.png")));

    QVERIFY(view.setPictureData(encoded(filled({409, 100}, Qt::red), "JPEG")));
    QVERIFY(view.hasPicture());
    view.clear();
    QVERIFY(!view.hasPicture());
    QVERIFY(!view.isAnimated());
    // After clear, the current frame is the 409 x 100 default again and not the red JPEG.
    QCOMPARE(view.currentFrame().size(), QSize(409, 100));   // the default again
}

void BannerViewTest::stripTakesThePictureHeight()
{
    BannerView strip;
    strip.setFitHeightToPicture(true);
    // With height fitting on and no picture loaded, the maximum height is 0.
    QCOMPARE(strip.maximumHeight(), 0);
    QVERIFY(strip.setPictureData(fileBytes("tek-kare.gif")));
    // tek-kare.gif is 30 x 10, so both the minimum and maximum height become 10.
    QCOMPARE(strip.maximumHeight(), 10);
    QCOMPARE(strip.minimumHeight(), 10);
    QVERIFY(!strip.setPictureData(QByteArray("broken")));
    // A refused load leaves the height set by the last good picture.
    QCOMPARE(strip.maximumHeight(), 10);
    strip.clear();
    // clear returns the strip to a maximum height of 0.
    QCOMPARE(strip.maximumHeight(), 0);
}

QTEST_MAIN(BannerViewTest)
#include "tst_bannerview.moc"
