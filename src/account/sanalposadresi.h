#pragma once

// The virtual-POS payment page: its address for a customer and balance, and where
// it opens on this machine.

#include <QString>

namespace orvan {

// The web server's base + "velankart.html?carino=N&sube=MERKEZ&firmasi=NAME&bakiye=TEXT",
// the values as they stand (not encoded). The base keeps its scheme: a payment page
// on an https base is never asked for over plain http.
QString sanalPosAdresi(const QString &webTabani, int carino, const QString &cariAdi,
                       const QString &bakiye);

// The same address with the two texts encoded as query values (UTF-8, blank %20,
// "&" %26, "#" %23, "=" %3D): what is actually requested. A customer name such as
// "A&B OTO #2" then reaches the page whole and the balance is not cut off.
QString sanalPosAdresiKodlu(const QString &webTabani, int carino, const QString &cariAdi,
                            const QString &bakiye);

enum class SanalPosHedefi {
    Gomulu,    // the page's embedded web view
    Harici,    // an installed Chromium or Chrome, with the encoded address
    Yok        // no usable browser: the warning
};

// The embedded view's version that the page needs (0x24C).
constexpr int gomuluTarayiciEnAzSurum = 588;

// The embedded view when its version is at least 588, else the external browser
// when its path is not blank, else none.
SanalPosHedefi sanalPosHedefi(int tarayiciSurumu, const QString &chromeYolu);

// The message texts of the page.
QString sanalPosBaglantiHatasi();     // "Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"
QString sanalPosGuvenlikUyarisi();    // the three-line warning

} // namespace orvan
