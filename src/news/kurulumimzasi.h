#pragma once

// The Ed25519 signature of an update's description (see kurulumbildirimi.h): the
// 64 raw bytes (not base64) of the download server, checked with the public key
// the build was made with.

#include <QByteArray>
#include <QString>

namespace orvan {

// The public key the build was made with (ORVAN_UPDATE_PUBLIC_KEY, 32 bytes);
// empty if the build's text is not the base64 of 32 bytes.
QByteArray kurulumAcikAnahtari();

// Whether the build trusts the stand-in's demo key, whose private half is public.
bool demoAnahtariyla();

// Says on standard error, when the build trusts the demo key, that any installer
// signed with it would be started. Called at every start of the program.
void demoAnahtarUyarisi();

// True only when `imza` is 64 bytes and an Ed25519 signature of `veri` made with
// the private half of `acikAnahtar` (32 bytes).
bool imzaGecerli(const QByteArray &veri, const QByteArray &imza, const QByteArray &acikAnahtar);

} // namespace orvan
