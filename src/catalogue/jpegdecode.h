#pragma once

// JPEG pictures of the server and the web server decoded with libjpeg. A broken
// or truncated picture gives a null image; it never ends the program.

#include <QByteArray>
#include <QImage>

namespace orvan {

QImage jpegCoz(const QByteArray &veri);

// True when the bytes begin like a JPEG file (FF D8 FF).
bool jpegMi(const QByteArray &veri);

} // namespace orvan
