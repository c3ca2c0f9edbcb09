/*
 * Exercises the scrolling widgets under the applied theme: Ticker's handling of rich-text news
 * lines, how it draws them, how it deals with markup that names files or huge resources, its
 * time-driven offset with wrap-around, and its timer, which runs only while the widget is visible.
 * The same file then covers PictureStrip decoding encoded image bytes and BusyIndicator animating
 * only while shown. Rendered output is judged by counting pixels that pass a colour predicate
 * rather than by exact images, and a few renders are saved as PNG files under ORVAN_ARTIFACTS.
 * initTestCase applies the theme once, before every test function runs.
 */
#include "app/theme.h"
#include "widgets/busyindicator.h"
#include "widgets/picturestrip.h"
#include "widgets/ticker.h"

#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

using namespace orvan;

namespace {

// Visits every row and column and counts the pixels for which match returns true, so the cost is
// width × height; a null image has zero size and yields 0.
int pixelsLike(const QImage &image, bool (*match)(const QColor &))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Accepts only opaque, saturated red: alpha and red above 200, green and blue below 60.
// QColor(255,0,0) passes, while dark text such as (40,40,40) or orange (255,140,0) fails.
bool isRed(const QColor &c)
{
    return c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// Writes the image into an in-memory byte array through a QBuffer in the named format; if saving
// fails the returned array stays empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class ScrollingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newsLineRefresh_data();
    void newsLineRefresh();
    void htmlIsRendered();
    void leadingSpacesAreShown();
    void serverMarkupLoadsNothing_data();
    void serverMarkupLoadsNothing();
    void scrollsSteadilyAndWraps();
    void runsOnlyWhileVisible();
    void pictureStrip();
    void busyIndicatorTurnsWhileShown();
};

void ScrollingTest::initTestCase()
{
    applyTheme(*qApp);
}

// Empty and whitespace-only text must give zero items, while text that merely starts with spaces
// still counts as one item.
void ScrollingTest::newsLineRefresh_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("items");

    QTest::newRow("html") << "<b>Yeni</b> kampanya başladı" << 1;
    QTest::newRow("plain") << "Depomuz cumartesi açıktır" << 1;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("spaces only") << "    " << 0;
    QTest::newRow("leading spaces") << "   Duyuru" << 1;
}

void ScrollingTest::newsLineRefresh()
{
    QFETCH(QString, text);
    QFETCH(int, items);
    Ticker ticker;
    ticker.setText(QStringLiteral("eski haber"));
    // Setting an older line first checks that setText replaces the previous item instead of adding
    // to it, because the count must match the new text alone.
    ticker.setText(text);
    QCOMPARE(ticker.itemCount(), items);
    // The line keeps scrolling even without an item.
    QVERIFY(ticker.isScrolling());
    // A content pixmap exists exactly when there is an item, so an empty line has a null pixmap.
    QCOMPARE(ticker.contentPixmap().isNull(), items == 0);
    // The stored item must equal the input exactly, markup and leading spaces included.
    if (items)
        QCOMPARE(ticker.itemText(0), text);   // as received, untrimmed
}

void ScrollingTest::htmlIsRendered()
{
    Ticker ticker;
    ticker.setFont(tickerFont());
    ticker.setText(QStringLiteral("<b>Orvan</b> <font color=\"#ff0000\">%25 indirim</font>"));
    const QImage content = ticker.contentPixmap().toImage();
    // The red font tag must come out as red pixels rather than as literal markup; more than 30
    // matching pixels is the threshold.
    QVERIFY(pixelsLike(content, isRed) > 30);
    // One line, as high as the 24-pixel font.
    QVERIFY(ticker.contentSize().height() >= 24);
    QVERIFY(ticker.contentSize().height() < 48);

    ticker.resize(500, 40);
    ticker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ticker));
    for (int i = 0; i < 25; ++i)
        ticker.advance(200);   // 300 pixels in
    // The artifacts folder is created first, because saving into a missing directory would fail.
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    QVERIFY(ticker.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/look-ticker.png")));

    // Markup that is not understood does not fail: it is shown as text or dropped.
    Ticker odd;
    // Unclosed and unknown tags must still give one item and a drawable pixmap.
    odd.setText(QStringLiteral("<marquee><b>kapanmayan etiket"));
    QCOMPARE(odd.itemCount(), 1);
    QVERIFY(!odd.contentPixmap().isNull());
}

void ScrollingTest::leadingSpacesAreShown()
{
    Ticker plain, spaced;
    plain.setText(QStringLiteral("Duyuru"));
    spaced.setText(QStringLiteral("    Duyuru"));
    // A margin of more than 8 pixels shows that the four leading spaces take real width in the
    // layout instead of being trimmed.
    QVERIFY(spaced.contentSize().width() > plain.contentSize().width() + 8);
}

void ScrollingTest::serverMarkupLoadsNothing_data()
{
    // A red picture and a style sheet that paints text red, beside the test: were
    // either loaded, red would show in the line.
    static QTemporaryDir dir;
    // The directory is static so that its files stay on disk after this data function returns,
    // while serverMarkupLoadsNothing uses the rows.
    QImage red(400, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = dir.filePath(QStringLiteral("kirmizi.png"));
    QVERIFY(red.save(picture));
    const QString sheet = dir.filePath(QStringLiteral("kirmizi.css"));
    QFile css(sheet);
    QVERIFY(css.open(QIODevice::WriteOnly));
    css.write("body, p, span { color: #ff0000; background-color: #ff0000 }");
    css.close();

    QTest::addColumn<QString>("html");
    // Reading an endless device as an image would never finish; the memory check in the test would
    // catch it.
    QTest::newRow("endless device") << "Haber <img src=\"/dev/zero\"> sonu";
    QTest::newRow("file address") << "Haber <img src=\"file://" + picture + "\"> sonu";
    QTest::newRow("plain path") << "Haber <img src=\"" + picture + "\"> sonu";
    QTest::newRow("background") << "<table background=\"" + picture
                                       + "\"><tr><td>Haber sonu</td></tr></table>";
    QTest::newRow("style sheet") << "<html><head><link rel=\"stylesheet\" href=\"" + sheet
                                        + "\"></head><body>Haber sonu</body></html>";
    // Allocating an image 900000 pixels wide would cost a great deal of memory, and the 50 MB
    // limit below rejects that.
    QTest::newRow("huge picture")
        << "Haber <img src=\"x\" width=\"900000\" height=\"20\"> sonu";
}

void ScrollingTest::serverMarkupLoadsNothing()
{
    QFETCH(QString, html);
    // Takes the second /proc/self/statm field (resident pages) at 4096 bytes per page: 25600 pages
    // × 4096 / 1048576 = 100 MB. If the file cannot be read, fields.value(1) is empty and the
    // result is 0.
    auto residentMb = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.value(1).toLongLong() * 4096 / (1024 * 1024);
    };
    const qint64 before = residentMb();
    Ticker ticker;
    ticker.setFont(tickerFont());
    ticker.setText(html);
    // Rendering must add less than 50 MB of resident memory; the measured difference is printed if
    // it does not.
    QVERIFY2(residentMb() - before < 50, qPrintable(QString::number(residentMb() - before)));
    // The text around the markup is drawn, and nothing the markup names.
    const QImage content = ticker.contentPixmap().toImage();
    QVERIFY(!content.isNull());
    // Opaque dark pixels (lightness below 100) show that the text around the markup was drawn.
    QVERIFY(pixelsLike(content, [](const QColor &c) {
                return c.alpha() > 200 && c.lightness() < 100;
            }) > 30);
    // Zero red pixels means neither the red picture nor the red style sheet had any effect.
    QCOMPARE(pixelsLike(content, isRed), 0);
    QVERIFY(ticker.accessibleName().contains(QStringLiteral("sonu")));
}

void ScrollingTest::scrollsSteadilyAndWraps()
{
    Ticker ticker;
    ticker.resize(300, 40);
    ticker.setSpeed(100);
    ticker.setText(QStringLiteral("Kısa haber"));
    // The distance a pass covers: the text enters at the right edge of the 300-pixel widget and
    // must move its own width further to leave on the left.
    const int pass = 300 + ticker.contentSize().width();
    QSignalSpy passes(&ticker, &Ticker::passFinished);

    QCOMPARE(ticker.offset(), 0.0);
    ticker.advance(100);
    // At speed 100, 100 ms moves 100 × 100 / 1000 = 10 px, and the next 150 ms adds 15 px, giving
    // 25.
    QCOMPARE(ticker.offset(), 10.0);
    ticker.advance(150);
    QCOMPARE(ticker.offset(), 25.0);
    // A long stall does not throw the line far ahead.
    ticker.advance(10000);
    // The 10000 ms step adds only 20 px, the amount for 200 ms at this speed, so one step is
    // capped.
    QCOMPARE(ticker.offset(), 45.0);

    // Once the text has left on the left, the next pass starts at the right edge.
    while (passes.isEmpty())
        ticker.advance(100);
    // After passFinished the offset restarts near 0 and is at most one 100 ms step (10 px) into
    // the new pass.
    QVERIFY(ticker.offset() < 10.0 + 1e-9);
    QVERIFY(ticker.offset() >= 0.0);
    QVERIFY(pass > 300);

    // A stopped line does not move.
    ticker.stop();
    const qreal at = ticker.offset();
    ticker.advance(500);
    // After stop, advance leaves the offset unchanged.
    QCOMPARE(ticker.offset(), at);
}

void ScrollingTest::runsOnlyWhileVisible()
{
    Ticker ticker;
    ticker.resize(300, 40);
    ticker.setText(QStringLiteral("Hareket eden yazı"));
    QTest::qWait(100);
    QCOMPARE(ticker.offset(), 0.0);   // never shown: no timer

    ticker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ticker));
    // QTRY_VERIFY polls until the timer, started by show, has moved the line past 2 px.
    QTRY_VERIFY(ticker.offset() > 2.0);

    ticker.hide();
    const qreal at = ticker.offset();
    QTest::qWait(150);
    // Hiding stops the timer, so 150 ms later the offset is unchanged.
    QCOMPARE(ticker.offset(), at);
}

void ScrollingTest::pictureStrip()
{
    PictureStrip strip;
    // With no picture the strip asks for no height.
    QCOMPARE(strip.sizeHint().height(), 0);
    QImage banner(800, 60, QImage::Format_RGB32);
    banner.fill(QColor(0x2c, 0x74, 0xc9));
    QVERIFY(strip.setPictureData(encoded(banner, "BMP")));
    // The height hint follows the decoded picture: 60 for the 800 × 60 banner.
    QCOMPARE(strip.sizeHint().height(), 60);
    QCOMPARE(strip.contentSize(), QSize(800, 60));
    QVERIFY(strip.isScrolling());

    // Broken bytes change nothing.
    QVERIFY(!strip.setPictureData(QByteArray("BM\x00\x01garbage", 12)));
    // Empty data is rejected like the truncated BMP, and neither call replaces the 800 × 60
    // picture kept so far.
    QVERIFY(!strip.setPictureData(QByteArray()));
    QCOMPARE(strip.picture().size(), QSize(800, 60));

    strip.clearPicture();
    QCOMPARE(strip.sizeHint().height(), 0);
    // clearPicture brings back the empty state: zero height and a null content pixmap.
    QVERIFY(strip.contentPixmap().isNull());
}

void ScrollingTest::busyIndicatorTurnsWhileShown()
{
    QWidget bar;
    auto *busy = new BusyIndicator(&bar);
    // A child hidden explicitly with hide() stays hidden when its parent is shown, so bar.show()
    // leaves the indicator off.
    busy->hide();
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The 120 ms wait gives an animation time to advance if it were running while hidden.
    QTest::qWait(120);
    QCOMPARE(busy->step(), 0);   // hidden at start: still

    busy->show();
    QTRY_VERIFY(busy->step() > 0);
    // The dots are drawn: the picture is not one flat colour.
    const QImage shot = busy->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    // More than three distinct colours rules out a flat background and shows the dots were
    // painted.
    QVERIFY(colours.size() > 3);

    busy->hide();
    const int at = busy->step();
    QTest::qWait(200);
    // Once hidden, step stays where it stopped across a 200 ms wait.
    QCOMPARE(busy->step(), at);
}

QTEST_MAIN(ScrollingTest)
#include "tst_scrolling.moc"
