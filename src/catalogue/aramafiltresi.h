#pragma once

// The search box's rules, without widgets: the key filter that turns Turkish
// letters into plain Latin ones as they are typed, the box's upper case, and
// the check that a search text is long enough.

#include <QChar>
#include <QString>

namespace orvan {

// The letter the box receives for a typed letter: ğ→g, ü→u, ş→s, ö→o, ç→c,
// Ğ→G, Ü→U, Ş→S, İ→I, Ö→O, Ç→C and the dotless ı→I. Everything else, the plain
// i included, is left as typed.
QChar aramaHarfi(QChar harf);
QString aramaHarfleri(const QString &metin);

// What the box holds: the box forces upper case (the plain i becomes I, as the
// search texts of the stock codes are plain Latin capitals).
QString aramaKutusuMetni(const QString &metin);

// At least three characters remain after trimming.
constexpr int aramaEnAzHarf = 3;
bool aramaYeterli(const QString &metin);

// The warning of a too short search text.
QString aramaKisaUyarisi();   // "Lütfen en az 3 harf giriniz !"

} // namespace orvan
