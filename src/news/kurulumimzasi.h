#pragma once

// The signature of a downloaded installer. The download server publishes beside
// the installer a detached Ed25519 signature of the whole file, the 64 raw bytes
// (not base64), under the installer's address followed by ".sig". Only a file
// whose signature verifies with the build's public key is ever started.

#include <QByteArray>
#include <QString>

namespace orvan {

// The signature's address beside the installer's: "<installer address>.sig".
QString imzaAdresi(const QString &kurulumAdresi);

// The public key the build was made with (ORVAN_UPDATE_PUBLIC_KEY, 32 bytes);
// empty if the build's text is not the base64 of 32 bytes.
QByteArray kurulumAcikAnahtari();

// True only when `imza` is 64 bytes and an Ed25519 signature of `veri` made with
// the private half of `acikAnahtar` (32 bytes).
bool imzaGecerli(const QByteArray &veri, const QByteArray &imza, const QByteArray &acikAnahtar);

} // namespace orvan
