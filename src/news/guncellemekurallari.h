#pragma once

// The texts, addresses and paths of the version update download.

#include <QLocale>
#include <QString>

namespace orvan {

// The message of the download window: four lines, the last "Version: " with the
// version the server expects, "-" and the client's own version ("Version: 7-6").
QString guncellemeMesaji(int beklenenSurum);

// The installer's address on the download server: base + "/exe/OrvanSetup.exe".
QString kurulumAdresi(const QString &indirmeTabani);

// The installer's place: the user's local application-data folder (XDG data
// home) and "OrvanSetup.exe".
QString kurulumDosyasiYolu();

// The progress line while the installer arrives, e.g. under Turkish settings for
// 2.5 MB of 10 MB: "Bilgi: %25,00  İndirilen: 2,50/10,00 Mb". Numbers with two
// decimals and the decimal separator of the locale, no thousands separators.
// Empty when the total is not known (0 or less).
QString ilerlemeMetni(qint64 okunan, qint64 toplam, const QLocale &yerel = QLocale());

} // namespace orvan
