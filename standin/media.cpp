#include "media.h"

#include "gifwriter.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace standin {

// Encodes into a QBuffer over a QByteArray, so the JPEG is built in memory and returned as raw
// bytes.
std::string encodeJpeg(const QImage &img, int quality)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", quality);
    return bytes.toStdString();
}

namespace {

// Taking the hash modulo 360 maps any 32-bit value to a valid hue.
QColor hashColor(uint32_t h, int sat = 140, int val = 220)
{
    return QColor::fromHsv(int(h % 360), sat, val);
}

// Alternating xor-shifts and multiplications spread every input bit, so neighbouring stock numbers
// give unrelated colours and shapes.
uint32_t mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

QString q(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

std::string stockPictureJpeg(int stokno, const std::string &name, const std::string &brand)
{
    // h alone picks the background hue, the metal tint, the shape and the hole count.
    const uint32_t h = mix(uint32_t(stokno) * 2654435761U);
    QImage img(480, 360, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 360);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, hashColor(h, 40, 235));
    p.fillRect(img.rect(), g);
    // A part-like shape: a disc with bolt holes, or a bar with a bore.
    QColor metal = QColor::fromHsv(int(h % 40) + 190, 25, 150 + int(h % 60));
    p.setPen(QPen(metal.darker(160), 3));
    p.setBrush(metal);
    // Even h draws a disc and odd h a rounded bar with two bores; for the disc, h % 3 == 2 gives 6
    // bolt holes, 60 degrees apart on a radius of 70.
    if (h % 2 == 0) {
        p.drawEllipse(QPointF(240, 165), 120, 120);
        p.setBrush(QColor(250, 250, 252));
        p.drawEllipse(QPointF(240, 165), 35, 35);
        int holes = 4 + int(h % 3);
        for (int k = 0; k < holes; ++k) {
            double a = 6.2831853 * k / holes;
            p.drawEllipse(QPointF(240 + 70 * std::cos(a), 165 + 70 * std::sin(a)), 10, 10);
        }
    } else {
        QPainterPath path;
        path.addRoundedRect(QRectF(80, 110, 320, 110), 30, 30);
        p.drawPath(path);
        p.setBrush(QColor(250, 250, 252));
        p.drawEllipse(QPointF(140, 165), 25, 25);
        p.drawEllipse(QPointF(340, 165), 25, 25);
    }
    p.setPen(QColor(40, 40, 60));
    QFont f("DejaVu Sans", 14, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(10, 295, 460, 30), Qt::AlignCenter, q(name));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(10, 325, 460, 25), Qt::AlignCenter,
               q(brand) + QString("  •  Stok %1").arg(stokno));
    p.setPen(QColor(200, 30, 40));
    p.drawText(QRect(10, 8, 460, 25), Qt::AlignRight, QStringLiteral("ORVAN OTOMOTİV"));
    // The painter is ended before encoding so that all drawing is in the image that gets saved.
    p.end();
    return encodeJpeg(img);
}

std::string announcementJpeg(int index, const std::string &title, const std::string &line)
{
    QImage img(600, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 600, 400);
    // Two different seeds derived from the same index give the two ends of the diagonal gradient.
    g.setColorAt(0, hashColor(mix(uint32_t(index + 7)), 160, 200));
    g.setColorAt(1, hashColor(mix(uint32_t(index + 99)), 120, 120));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // Six translucent circles 100 px apart, placed at y 60 for even k and at y 340 for odd k.
    for (int k = 0; k < 6; ++k)
        p.drawEllipse(QPointF(80 + k * 100, 60 + (k % 2) * 280), 70, 70);
    p.setPen(Qt::white);
    QFont f("DejaVu Sans", 30, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(20, 100, 560, 120), Qt::AlignCenter | Qt::TextWordWrap, q(title));
    f.setPointSize(16);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(20, 230, 560, 100), Qt::AlignCenter | Qt::TextWordWrap, q(line));
    f.setPointSize(12);
    p.setFont(f);
    p.drawText(QRect(20, 360, 560, 30), Qt::AlignRight, QStringLiteral("Orvan Otomotiv B2B"));
    p.end();
    return encodeJpeg(img);
}

namespace {

QImage bannerFrame(int w, int h, const QColor &a, const QColor &b, const QString &text,
                   int shift)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    // The font size is a quarter of the strip height, with a floor of 8: 25 for the 100 px header,
    // 12 for the 48 px top strip and 10 for the 40 px bottom strip.
    QFont f("DejaVu Sans", qMax(8, h / 4), QFont::Bold);
    p.setFont(f);
    // The text box starts at shift but keeps the full width w, so text longer than w - shift is
    // cut off on the right.
    p.drawText(QRect(shift, 0, w, h), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.end();
    return img;
}

} // namespace

std::string headerBannerGif()
{
    QVector<QImage> frames;
    frames << bannerFrame(409, 100, QColor(180, 20, 30), QColor(240, 120, 40),
                          QStringLiteral("KIŞ KAMPANYASI\n%20'ye varan indirim"), 12)
           << bannerFrame(409, 100, QColor(20, 60, 160), QColor(40, 160, 220),
                          QStringLiteral("YENİ ÜRÜNLER\nStoklarda"), 12);
    return writeGif(frames, 150);
}

std::string topBannerGif()
{
    QVector<QImage> frames;
    frames << bannerFrame(1000, 48, QColor(30, 30, 40), QColor(90, 90, 110),
                          QStringLiteral("Siparişleriniz 16:00'ya kadar aynı gün kargoda"), 20);
    return writeGif(frames);
}

std::string bottomBannerBmp()
{
    QImage img = bannerFrame(1400, 40, QColor(0, 110, 70), QColor(0, 170, 120),
                             QStringLiteral("BOSCH  •  MANN  •  SACHS  •  TRW  •  VALEO  •  "
                                            "GATES  •  NGK  •  SKF  •  HELLA  •  FEBI"),
                             30);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The image is converted to 24-bit RGB888 first, so the BMP stores three bytes per pixel.
    img.convertToFormat(QImage::Format_RGB888).save(&buf, "BMP");
    return bytes.toStdString();
}

} // namespace standin
