#pragma once

#include <QString>

namespace orvan {

// A tab caption is either a plain title ("Sepet") or a count, "=" and a title
// ("3=Sepet"). The tab strip shows the title and, for a count above zero, a red
// "(count)" badge.
struct TSonuc
{
    int sayi = 0;     // the count; 0 when the caption carries none
    QString baslik;   // the title shown on the tab
};

// The longest title taken from a counted caption.
constexpr int kBaslikEnUzun = 100;

// Splits a caption at its first "=". The text before it is the count when it is a
// whole decimal number that fits in 32 bits (spaces around it allowed); anything else
// there ("1.5", "abc", empty) gives the count 0, so the tab shows no badge rather than
// a wrong or partial number. The title after "=" is cut to 100 characters; a caption
// without "=" is the title as a whole.
TSonuc captionSplit(const QString &caption);

} // namespace orvan
