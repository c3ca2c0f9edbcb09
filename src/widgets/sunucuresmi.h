#pragma once

// Pictures that come from a server (stock pictures, banners, announcements,
// opening advertisements, grid pictures) are untrusted bytes. They are decoded
// only as JPEG, PNG or GIF, the format chosen by the first bytes and never by
// asking every image plugin of the installation (an SVG could name local files);
// width, height and pixel count are read from the header and checked before
// any pixel memory is taken. Anything else is "no picture": a null image.
//
// The bottom banner alone is served as a Windows bitmap (BMP) by the wholesaler's
// servers: for it, and only for it, a BMP is taken as well, read by Qt's own BMP
// reader named explicitly, with the same size check from its header.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace orvan {

enum class ResimTuru { Yok, Jpeg, Png, Gif, Bmp };

// The format the bytes begin with: JPEG FF D8 FF, PNG 89 "PNG" 0D 0A 1A 0A,
// GIF "GIF87a" or "GIF89a"; Yok for anything else. A BMP is never named here:
// it is a picture of the bottom banner only (altBannerResmi).
ResimTuru resimTuru(const QByteArray &bayt);

// The largest picture taken: the widest banner fits with room to spare.
constexpr int resimEnCokKenar = 8192;
constexpr qint64 resimEnCokPiksel = 40 * 1000 * 1000;

// Whether a picture of this size may be decoded.
bool resimBoyuUygun(const QSize &boy);

// The size a PNG, GIF or BMP header states (a GIF's logical screen, a BMP's
// height whichever way its rows run); an invalid size when the header is cut or
// not of that format.
QSize basliktakiBoy(const QByteArray &bayt, ResimTuru tur);

// The picture (the first frame of an animation), or a null image with the
// reason in `hata` when given.
QImage sunucuResmi(const QByteArray &bayt, QString *hata = nullptr);

// The bottom banner's picture: a BMP ("BM", then a header of 12 bytes or of 40
// and more), or else whatever sunucuResmi takes.
QImage altBannerResmi(const QByteArray &bayt, QString *hata = nullptr);

// The name of the image format of the bytes for a reader told its format
// ("jpeg", "png", "gif", "bmp"); empty for Yok.
QByteArray resimBicimAdi(ResimTuru tur);

} // namespace orvan
