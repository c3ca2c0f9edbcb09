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

// The installer's place: "OrvanSetup.exe" in a folder of its own under the
// user's local application-data folder (XDG data home, "Orvan/guncelleme"), which
// only the user may read, write or enter.
QString kurulumKlasoru();
QString kurulumDosyasiYolu();

// The download server's answer as the network layer reports it.
struct IndirmeYaniti
{
    int durum = 0;              // HTTP status; 0 when no answer arrived
    QString durumSatiri;        // e.g. "HTTP/1.1 404 Not Found"
    QString agHatasi;           // the network layer's error text; empty when none
    qint64 bildirilenBoy = -1;  // the declared Content-Length; -1 when none
    bool parcali = false;       // sent with "Transfer-Encoding: chunked"
    bool parcalarTamam = false; // ... and its last (empty) chunk arrived
    qint64 alinanBoy = 0;       // bytes received
    QString red;                // why the reader refused the answer; empty when it did not
};

// Why an answer is not a whole file, or empty when it is. Whole means an HTTP
// 200 that arrived without error and either matched its declared length or came
// in chunks up to the last one. An answer that says neither its length nor its
// chunks ends only when the connection closes, so nothing shows that it is
// whole: it counts as cut. Gives the reader's refusal when it refused the answer
// (too large, a redirect to another host), the status line for another status,
// the network's error when no answer arrived, else "eksik indirme".
QString indirmeKusuru(const IndirmeYaniti &yanit);

// The reasons the update shows after "Hata: ".
QString eksikIndirmeMetni();     // "eksik indirme"
QString imzaYokMetni();          // "imza yok"
QString imzaGecersizMetni();     // "imza geçersiz"
QString eskiSurumMetni();        // "eski sürüm"
QString surumTutmuyorMetni();    // "sürüm tutmuyor"
QString ozetTutmuyorMetni();     // "özet tutmuyor"
QString bildirimBozukMetni();    // "bildirim okunamadı"
QString cokBuyukMetni();         // "dosya çok büyük"
QString acilanCokBuyukMetni();   // "açılan içerik çok büyük"

// The progress line while the installer arrives, e.g. under Turkish settings for
// 2.5 MB of 10 MB: "Bilgi: %25,00  İndirilen: 2,50/10,00 Mb". Numbers with two
// decimals and the decimal separator of the locale, no thousands separators.
// Empty when the total is not known (0 or less).
QString ilerlemeMetni(qint64 okunan, qint64 toplam, const QLocale &yerel = QLocale());

} // namespace orvan
