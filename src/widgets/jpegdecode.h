#pragma once

// JPEG pictures of the server and the web server decoded with libjpeg. A broken
// or truncated picture, or one larger than a server picture may be (checked
// from its header), gives a null image; it never ends the program.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvan {

// On failure `hata`, when given, gets the decoder's reason (its own English text).
QImage jpegCoz(const QByteArray &veri, QString *hata = nullptr);

// True when the bytes begin like a JPEG file (FF D8 FF).
bool jpegMi(const QByteArray &veri);

} // namespace orvan
