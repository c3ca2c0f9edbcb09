#pragma once

// Percent-encoding of the addresses handed to an external browser.

#include <QString>

namespace orvan {

// Takes a complete address built from unencoded texts and returns it with its path
// and query percent-encoded in UTF-8; scheme and host stay as they are. The query
// is split into parameters at "&" and each at its first "=": names and values are
// encoded as query components (blank %20, "&" %26, "=" %3D, "#" %23, "+" %2B,
// "%" %25, other letters as their UTF-8 bytes). A "#" is data, not a fragment.
// Example: "http://h/velan kart.html?firmasi=ÖZ OTO+1&bakiye=1.234,50" gives
// "http://h/velan%20kart.html?firmasi=%C3%96Z%20OTO%2B1&bakiye=1.234,50".
//
// An "&" or "=" inside a value cannot be told from a separator once the address
// is put together; addresses whose values may hold them are built with
// urlSorguDegeri instead.
QString UrlKodla(const QString &address);

// One query name or value encoded as a query component (rules above).
QString urlSorguDegeri(const QString &value);

} // namespace orvan
