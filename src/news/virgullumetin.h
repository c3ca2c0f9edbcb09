#pragma once

// The mail text as the server receives it: the lines of the memo in comma-text
// form. Lines are joined with "," and nothing follows the last one; a line that
// holds a double quote, a comma, a blank or a control character (codes 1 to 31)
// is put in double quotes with its own double quotes doubled; other lines, empty
// ones included, stand as they are. ["AB", "C D"] gives AB,"C D".

#include <QString>
#include <QStringList>

namespace orvan {

QString virgulluMetin(const QStringList &satirlar);

// The lines of a memo's text: split at line breaks ("\r\n", "\n" or "\r"); a
// break at the very end starts no further line, as in an edit box where the
// cursor stands on an empty last line.
QStringList memoSatirlari(const QString &metin);

} // namespace orvan
