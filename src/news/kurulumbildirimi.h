#pragma once

// The signed description of an installer that the download server publishes
// beside it: "OrvanSetup.manifest", four lines of UTF-8 text in a fixed order,
//     orvan-update 1
//     version <the version the installer installs>
//     size <the installer's length in bytes>
//     sha256 <its SHA-256, 64 lower-case hexadecimal digits>
// and "OrvanSetup.manifest.sig", the Ed25519 signature of those bytes (64 raw
// bytes). An installer is started only when the signature verifies with the
// build's key, the version is the one the server asked for and above ours, and
// the installer's length and digest are the described ones.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvan {

struct KurulumBildirimi
{
    int surum = 0;
    qint64 boy = 0;
    QByteArray sha256;   // 32 raw bytes
};

// The description's and its signature's addresses beside the installer's.
QUrl bildirimAdresi(const QUrl &kurulumAdresi);
QUrl bildirimImzasiAdresi(const QUrl &kurulumAdresi);

// The description read from its bytes; nothing when they are not exactly the
// four lines above (an optional final line end, nothing else).
std::optional<KurulumBildirimi> bildirimiCoz(const QByteArray &metin);

// The description's text as the signer writes it.
QByteArray bildirimMetni(const KurulumBildirimi &bildirim);

// Why a verified description does not allow the update, or empty when it does:
// "eski sürüm" when its version is not above `kendiSurumu`, "sürüm tutmuyor"
// when it is not the version the server asked for.
QString bildirimKusuru(const KurulumBildirimi &bildirim, int istenenSurum, int kendiSurumu);

// Why an installer is not the described one, or empty when it is: "eksik
// indirme" for another length, "özet tutmuyor" for another SHA-256.
QString kurulumKusuru(const KurulumBildirimi &bildirim, const QByteArray &kurulum);

} // namespace orvan
