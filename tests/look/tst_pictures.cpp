/*
 * Checks the application's SVG picture set and the tables built on it. Every named icon must
 * render. The availability, picture, new and campaign tables must map codes to descriptions and
 * files, and the legend must have its texts in order. The grid image lists that table columns draw
 * from, and the fonts and palette applyTheme installs, are checked as well. contactSheet and
 * legendStrip paint sheets into the artifacts directory for people to look at. opaquePixels counts
 * pixels with alpha above 128, and nameOf turns an icon path back into its picture name.
 */
#include "app/picturelists.h"
#include "app/theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <QtTest>

using namespace orvan;

namespace {

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

QString nameOf(const QString &path)
{
    // Takes the text after the last slash and drops its last four characters; for example
    // ".../durum-var.svg" gives "durum-var".
    return path.section(QLatin1Char('/'), -1).chopped(4);
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureDraws();
    void availabilityTable();
    void flagTables();
    void legendTexts();
    void gridPictureLists();
    void themeIsApplied();
    void contactSheet();
    void legendStrip();
};

void PicturesTest::initTestCase()
{
    applyTheme(*qApp);
}

void PicturesTest::everyPictureDraws()
{
    const QStringList names = appIconNames();
    // Requiring at least 30 names makes an empty or cut-short list fail.
    QVERIFY(names.size() >= 30);
    for (const QString &name : names) {
        QSvgRenderer renderer(iconPath(name));
        QVERIFY2(renderer.isValid(), qPrintable(name));
        const QSize size = renderer.defaultSize();
        const QImage image = appPixmap(name, size).toImage();
        // Something is drawn, and it is not a filled square of the whole box (except the
        // banner, which is a full picture).
        const int drawn = opaquePixels(image);
        // More than a tenth of the box must be opaque; for a 24 x 24 picture that means more than
        // 57 of its 576 pixels.
        QVERIFY2(drawn > size.width() * size.height() / 10, qPrintable(name));
        if (name != QLatin1String("banner-varsayilan"))
            QVERIFY2(drawn < size.width() * size.height(), qPrintable(name));
        QVERIFY2(!appIcon(name).isNull(), qPrintable(name));
    }
    QVERIFY(appIcon(QStringLiteral("no-such-picture")).isNull());
    QVERIFY(appPixmap(QStringLiteral("no-such-picture"), QSize(24, 24)).isNull());
    // Double resolution screens get sharp pictures.
    const QPixmap sharp = appPixmap(QStringLiteral("durum-var"), QSize(24, 24), 2.0);
    QCOMPARE(sharp.size(), QSize(48, 48));
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(24, 24));
}

void PicturesTest::availabilityTable()
{
    const QVector<PictureItem> items = availabilityPictures();
    // Six entries whose position equals their code, 0 to 5.
    QCOMPARE(items.size(), 6);
    const QStringList descriptions = {"Yok", "Var", "Telefon Açınız", "Yolda",
                                      "Özel Sipariş", "Tedarik Sürecinde"};
    const QStringList pictures = {"durum-yok", "durum-var", "durum-telefon", "durum-yolda",
                                  "durum-ozel", "durum-tedarik"};
    for (int code = 0; code < 6; ++code) {
        QCOMPARE(items.at(code).code, code);
        QCOMPARE(items.at(code).description, descriptions.at(code));
        QCOMPARE(nameOf(items.at(code).iconPath), pictures.at(code));
        QVERIFY(QFile::exists(items.at(code).iconPath));
    }
}

void PicturesTest::flagTables()
{
    const QVector<PictureItem> resim = resimPictures();
    QCOMPARE(resim.size(), 2);
    QCOMPARE(resim.at(0).code, 0);
    // Code 0 of the picture table has no icon file, only its description.
    QVERIFY(resim.at(0).iconPath.isEmpty());
    QCOMPARE(resim.at(0).description, QStringLiteral("Yok"));
    QCOMPARE(resim.at(1).code, 1);
    QCOMPARE(resim.at(1).description, QStringLiteral("Var"));
    QVERIFY(QFile::exists(resim.at(1).iconPath));

    const QVector<PictureItem> yeni = yeniPictures();
    QCOMPARE(yeni.at(0).description, QStringLiteral("Hayır"));
    QCOMPARE(yeni.at(1).description, QStringLiteral("Evet"));
    QVERIFY(QFile::exists(yeni.at(1).iconPath));

    const QVector<PictureItem> kampanya = kampanyaPictures();
    // The campaign table's code 0 has no description at all.
    QVERIFY(kampanya.at(0).description.isEmpty());
    QCOMPARE(kampanya.at(1).description, QStringLiteral("Evet"));
    QVERIFY(QFile::exists(kampanya.at(1).iconPath));
}

void PicturesTest::legendTexts()
{
    QCOMPARE(legendCaption(), QStringLiteral("Durum Açıklaması:    "));
    const QVector<LegendItem> legend = availabilityLegend();
    const QStringList texts = {" Stok mevcut  ", " Telefon Açınız  ", " Yolda  ",
                               " Tedarik Sürecinde ", " Özel Sipariş  ", " Yok  "};
    const QStringList pictures = {"durum-var", "durum-telefon", "durum-yolda", "durum-tedarik",
                                  "durum-ozel", "durum-yok"};
    QCOMPARE(legend.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(legend.at(i).text, texts.at(i));
        QCOMPARE(nameOf(legend.at(i).iconPath), pictures.at(i));
    }
}

void PicturesTest::gridPictureLists()
{
    // The availability column: every code 0 to 5 its own picture and text, nothing else.
    const GridImageList durum = durumImageList();
    // The list holds 10 pictures, yet only codes 0 to 5 give one; the checks below expect 6, 9 and
    // 100 to give a null pixmap.
    QCOMPARE(durum.pictureCount(), 10);
    QSet<qint64> seen;
    for (int code = 0; code <= 5; ++code) {
        const QPixmap pixmap = durum.pixmap(code);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(24, 24));
        // Each pixmap has its own cacheKey, so six distinct keys show that no two codes share a
        // picture.
        seen.insert(pixmap.cacheKey());
    }
    QCOMPARE(seen.size(), 6);
    QCOMPARE(durum.description(2), QStringLiteral("Telefon Açınız"));
    QCOMPARE(durum.description(5), QStringLiteral("Tedarik Sürecinde"));
    for (qint64 outside : {-1, 6, 9, 100})
        QVERIFY(durum.pixmap(outside).isNull());

    const GridImageList resim = resimImageList();
    QVERIFY(!resim.pixmap(1).isNull());
    // In the picture list, code 0 gives a null pixmap, whereas the new and campaign lists give a
    // transparent one.
    QVERIFY(resim.pixmap(0).isNull());
    QCOMPARE(resim.description(0), QStringLiteral("Yok"));

    // New and campaign flags: 0 draws an empty picture, 1 the flag.
    const GridImageList yeni = yeniImageList();
    QCOMPARE(opaquePixels(yeni.pixmap(0).toImage()), 0);
    QVERIFY(opaquePixels(yeni.pixmap(1).toImage()) > 100);
    // Values other than 0 and 1 fall back to picture 0, which is transparent.
    QCOMPARE(opaquePixels(yeni.pixmap(7).toImage()), 0);   // other values: picture 0
    QCOMPARE(yeni.description(0), QStringLiteral("Hayır"));
    const GridImageList kampanya = kampanyaImageList();
    QVERIFY(opaquePixels(kampanya.pixmap(1).toImage()) > 100);
    QCOMPARE(kampanya.description(0), QString());
    // The new and campaign flags are different pictures.
    QVERIFY(kampanya.pixmap(1).cacheKey() != yeni.pixmap(1).cacheKey());
}

void PicturesTest::themeIsApplied()
{
    QCOMPARE(qApp->palette().color(QPalette::Window), themeColor::window());
    QVERIFY(!qApp->styleSheet().isEmpty());
    QCOMPARE(qApp->font().pixelSize(), 13);
    QVERIFY(qApp->font().bold());
    // QFontInfo reports the family actually resolved, not the one requested.
    QCOMPARE(QFontInfo(qApp->font()).family(), QStringLiteral("DejaVu Sans"));
    // Screens that name the original fonts get the installed stand-ins.
    QFont tahoma(QStringLiteral("Tahoma"));
    QCOMPARE(QFontInfo(tahoma).family(), QStringLiteral("DejaVu Sans"));
    QFont arial(QStringLiteral("Arial"));
    QCOMPARE(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(tickerFont()).family(), QStringLiteral("Liberation Sans"));
    // The ticker font is 24 pixels, larger than the 13-pixel application font.
    QCOMPARE(tickerFont().pixelSize(), 24);
}

void PicturesTest::contactSheet()
{
    // Every picture at its own size and at 48 pixels, on white and on the tab blue, with
    // its name: the sheet to judge the set by.
    const QStringList names = appIconNames();
    const int cellW = 150, cellH = 118, columns = 6;
    // Rounds up to whole rows; for example 31 names give (31 + 5) / 6 = 6 rows.
    const int rows = (names.size() + columns - 1) / columns;
    // The extra 30 pixels hold the title line above the cells.
    QImage sheet(columns * cellW, rows * cellH + 30, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title = qApp->font();
    painter.setFont(title);
    painter.drawText(QRect(8, 4, sheet.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Orvan Otomotiv - pictures (own size / 48 px, on white "
                                    "and on the tab blue)"));
    QFont small = qApp->font();
    small.setPixelSize(11);
    small.setBold(false);
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // Fills row by row; for example i = 7 lands in column 1, row 1, at x 150 and y 30 + 118 =
        // 148.
        const QRect cell((i % columns) * cellW, 30 + (i / columns) * cellH, cellW, cellH);
        painter.setPen(QColor(0xDD, 0xE6, 0xF0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        QSvgRenderer renderer(iconPath(name));
        QSize natural = renderer.defaultSize();
        if (natural.width() > cellW - 10)
            natural = natural.scaled(cellW - 10, 80, Qt::KeepAspectRatio);
        // A large picture is drawn once, centred. A small one is drawn four times: at its own size
        // and at 48 pixels, on white at the left and on blue at the right.
        if (natural.width() > 48 || natural.height() > 48) {
            painter.drawPixmap(cell.left() + (cellW - natural.width()) / 2, cell.top() + 8,
                               appPixmap(name, natural));
        } else {
            // The blue panel covers the right half of the cell, less a 4-pixel margin.
            const QRect blue(cell.left() + cellW / 2, cell.top() + 4, cellW / 2 - 4, 84);
            painter.fillRect(blue, QColor(0x27, 0x5C, 0x9D));
            painter.drawPixmap(cell.left() + 8, cell.top() + 8, appPixmap(name, natural));
            painter.drawPixmap(cell.left() + 8, cell.top() + 38, appPixmap(name, {48, 48}));
            painter.drawPixmap(blue.left() + 8, cell.top() + 8, appPixmap(name, natural));
            painter.drawPixmap(blue.left() + 8, cell.top() + 38, appPixmap(name, {48, 48}));
        }
        painter.setFont(small);
        painter.setPen(QColor(0x1A, 0x2B, 0x3C));
        // The name is written in the bottom 22 pixels of the cell.
        painter.drawText(QRect(cell.left(), cell.bottom() - 24, cellW, 22), Qt::AlignCenter,
                         name);
    }
    painter.end();
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    QVERIFY(sheet.save(QStringLiteral(ORVAN_ARTIFACTS "/look-icons.png")));
}

void PicturesTest::legendStrip()
{
    // The availability legend as the main window lays it out: 27 pixels high.
    QImage strip(900, 27, QImage::Format_RGB32);
    strip.fill(qApp->palette().color(QPalette::Window));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(legendFont());
    painter.setPen(qApp->palette().color(QPalette::WindowText));
    QFontMetrics fm(legendFont());
    // x advances across the strip by the caption's width, then 21 pixels for each icon followed by
    // its text's width.
    int x = 6;
    painter.drawText(QRect(x, 0, 400, 27), Qt::AlignVCenter, legendCaption());
    x += fm.horizontalAdvance(legendCaption());
    for (const LegendItem &item : availabilityLegend()) {
        // nameOf turns each legend entry's file path back into the name appPixmap expects; each
        // icon is drawn 3 pixels from the top, at 21 x 21.
        painter.drawPixmap(x, 3, appPixmap(nameOf(item.iconPath), {21, 21}));
        x += 21;
        painter.drawText(QRect(x, 0, 400, 27), Qt::AlignVCenter, item.text);
        x += fm.horizontalAdvance(item.text);
    }
    painter.end();
    // The whole legend has to end within the 900-pixel strip.
    QVERIFY(x < strip.width());
    QVERIFY(strip.save(QStringLiteral(ORVAN_ARTIFACTS "/look-legend.png")));
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
