#pragma once

// Pictures that come from a server (stock pictures, banners, announcements,
// opening advertisements, grid pictures) are untrusted bytes. They are decoded
// only as JPEG, PNG or GIF, the format chosen by the first bytes and never by
// asking every image plugin of the installation (an SVG could name local files);
// width, height and pixel count are read from the header and checked before
// any pixel memory is taken. Anything else is "no picture": a null image.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace orvan {

enum class ResimTuru { Yok, Jpeg, Png, Gif };

// The format the bytes begin with: JPEG FF D8 FF, PNG 89 "PNG" 0D 0A 1A 0A,
// GIF "GIF87a" or "GIF89a"; Yok for anything else.
ResimTuru resimTuru(const QByteArray &bayt);

// The largest picture taken: the widest banner fits with room to spare.
constexpr int resimEnCokKenar = 8192;
constexpr qint64 resimEnCokPiksel = 40 * 1000 * 1000;

// Whether a picture of this size may be decoded.
bool resimBoyuUygun(const QSize &boy);

// The size a PNG or GIF header states (a GIF's logical screen); an invalid size
// when the header is cut or not of that format.
QSize basliktakiBoy(const QByteArray &bayt, ResimTuru tur);

// The picture (the first frame of an animation), or a null image with the
// reason in `hata` when given.
QImage sunucuResmi(const QByteArray &bayt, QString *hata = nullptr);

// The name of the image format of the bytes for a reader told its format
// ("jpeg", "png", "gif"); empty for Yok.
QByteArray resimBicimAdi(ResimTuru tur);

} // namespace orvan
