#include "sunucuresmi.h"

#include "jpegdecode.h"

#include <QBuffer>
#include <QImageReader>

#include <climits>

namespace orvan {

namespace {

quint32 buyukSonlu32(const QByteArray &b, int i)
{
    return (quint32(uchar(b[i])) << 24) | (quint32(uchar(b[i + 1])) << 16)
           | (quint32(uchar(b[i + 2])) << 8) | quint32(uchar(b[i + 3]));
}

quint16 kucukSonlu16(const QByteArray &b, int i)
{
    return quint16(uchar(b[i]) | (uchar(b[i + 1]) << 8));
}

qint32 kucukSonlu32(const QByteArray &b, int i)
{
    return qint32(quint32(kucukSonlu16(b, i)) | (quint32(kucukSonlu16(b, i + 2)) << 16));
}

// A BMP: the file header ("BM", file size, reserved, offset of the pixels), then
// the bitmap header, whose first field is its own size.
constexpr int bmpDosyaBasligi = 14;

bool bmpMi(const QByteArray &bayt)
{
    return bayt.startsWith("BM") && bayt.size() >= bmpDosyaBasligi + 12;
}

int sinirla(qint64 deger)
{
    return int(qMin<qint64>(deger, INT_MAX));
}

// Reads the bytes with the reader of their format alone, after the size checks.
QImage bicimiyleOku(const QByteArray &bayt, ResimTuru tur, QString *hata)
{
    auto kusur = [hata](const QString &neden) {
        if (hata)
            *hata = neden;
        return QImage();
    };
    if (!resimBoyuUygun(basliktakiBoy(bayt, tur)))
        return kusur(QStringLiteral("Picture size missing or too large"));

    QByteArray kopya = bayt;
    QBuffer tampon(&kopya);
    tampon.open(QIODevice::ReadOnly);
    // Told its format and kept from guessing: only that format's reader is asked.
    QImageReader okuyucu(&tampon, resimBicimAdi(tur));
    okuyucu.setAutoDetectImageFormat(false);
    okuyucu.setDecideFormatFromContent(false);
    const QSize boy = okuyucu.size();
    if (boy.isValid() && !resimBoyuUygun(boy))
        return kusur(QStringLiteral("Picture size too large"));
    const QImage resim = okuyucu.read();
    if (resim.isNull())
        return kusur(okuyucu.errorString());
    if (!resimBoyuUygun(resim.size()))
        return kusur(QStringLiteral("Picture size too large"));
    return resim;
}

} // namespace

ResimTuru resimTuru(const QByteArray &bayt)
{
    if (jpegMi(bayt))
        return ResimTuru::Jpeg;
    if (bayt.startsWith("\x89PNG\r\n\x1a\n"))
        return ResimTuru::Png;
    if (bayt.startsWith("GIF87a") || bayt.startsWith("GIF89a"))
        return ResimTuru::Gif;
    return ResimTuru::Yok;
}

bool resimBoyuUygun(const QSize &boy)
{
    return boy.width() > 0 && boy.height() > 0 && boy.width() <= resimEnCokKenar
           && boy.height() <= resimEnCokKenar
           && qint64(boy.width()) * boy.height() <= resimEnCokPiksel;
}

QSize basliktakiBoy(const QByteArray &bayt, ResimTuru tur)
{
    // PNG: the signature, then the IHDR chunk (length, type, width, height).
    if (tur == ResimTuru::Png && bayt.size() >= 24 && bayt.mid(12, 4) == "IHDR") {
        const quint32 en = buyukSonlu32(bayt, 16);
        const quint32 boy = buyukSonlu32(bayt, 20);
        if (en > quint32(INT_MAX) || boy > quint32(INT_MAX))
            return QSize(INT_MAX, INT_MAX);
        return QSize(int(en), int(boy));
    }
    // GIF: the signature, then the logical screen's width and height.
    if (tur == ResimTuru::Gif && bayt.size() >= 10)
        return QSize(kucukSonlu16(bayt, 6), kucukSonlu16(bayt, 8));
    // BMP: a 12-byte header has 16-bit width and height; one of 40 bytes and
    // more 32-bit ones, the height negative when the rows run top down.
    if (tur == ResimTuru::Bmp && bmpMi(bayt)) {
        const qint32 baslik = kucukSonlu32(bayt, bmpDosyaBasligi);
        if (baslik == 12)
            return QSize(kucukSonlu16(bayt, 18), kucukSonlu16(bayt, 20));
        if (baslik >= 40) {
            const qint64 en = kucukSonlu32(bayt, 18);
            const qint64 boy = kucukSonlu32(bayt, 22);
            return QSize(en <= 0 ? 0 : sinirla(en), sinirla(boy < 0 ? -boy : boy));
        }
    }
    return QSize();
}

QByteArray resimBicimAdi(ResimTuru tur)
{
    switch (tur) {
    case ResimTuru::Jpeg: return QByteArrayLiteral("jpeg");
    case ResimTuru::Png: return QByteArrayLiteral("png");
    case ResimTuru::Gif: return QByteArrayLiteral("gif");
    case ResimTuru::Bmp: return QByteArrayLiteral("bmp");
    case ResimTuru::Yok: break;
    }
    return QByteArray();
}

QImage sunucuResmi(const QByteArray &bayt, QString *hata)
{
    const ResimTuru tur = resimTuru(bayt);
    auto kusur = [hata](const QString &neden) {
        if (hata)
            *hata = neden;
        return QImage();
    };
    if (tur == ResimTuru::Yok)
        return kusur(QStringLiteral("Not a JPEG, PNG or GIF picture"));
    if (tur == ResimTuru::Jpeg)
        return jpegCoz(bayt, hata);   // checks the header's size itself
    return bicimiyleOku(bayt, tur, hata);
}

QImage altBannerResmi(const QByteArray &bayt, QString *hata)
{
    // "bmp" is read by Qt's own BMP reader; no image plugin of the installation
    // is named so.
    if (bmpMi(bayt))
        return bicimiyleOku(bayt, ResimTuru::Bmp, hata);
    return sunucuResmi(bayt, hata);
}

} // namespace orvan
