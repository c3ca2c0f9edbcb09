#pragma once

// Pictures that the server sends as hexadecimal text (announcements, opening
// advertisements): "89504E47" becomes the bytes 89 50 4E 47.

#include <QByteArray>
#include <QString>

namespace orvan {

// Decodes the text two digits at a time (0-9, A-F, a-f); an odd last digit is
// read alone and gives one byte ("ABC" gives AB 0C). A text holding anything
// other than hexadecimal digits is no picture: the result is empty and *ok, when
// given, is false. The bytes are read from their start, as from a stream at 0.
QByteArray HexResimCoz(const QString &hex, bool *ok = nullptr);

} // namespace orvan
