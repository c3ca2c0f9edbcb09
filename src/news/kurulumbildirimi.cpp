/*
 * Reads, writes and judges the four-line installer description. bildirimiCoz accepts only the
 * strict layout that bildirimMetni writes, with each number in a single spelling and the digest in
 * lower-case hex. Once a description has been parsed, bildirimKusuru judges its version and
 * kurulumKusuru checks a downloaded installer against its length and digest. The two address
 * helpers put the description's files in the installer's folder.
 */
#include "kurulumbildirimi.h"

#include "guncellemekurallari.h"

#include <QCryptographicHash>
#include <QList>

namespace orvan {

namespace {

// A decimal number without sign or leading zeros, at most `enCokHane` digits.
bool sayiOku(const QByteArray &metin, int enCokHane, qint64 *sayi)
{
    // Example: "0" gives 0, while "", "07", "+7" and a tenth digit under enCokHane 9 are refused.
    // Nine digits keep a version below 2^31 and fifteen keep a size far inside qint64, so deger
    // cannot overflow.
    if (metin.isEmpty() || metin.size() > enCokHane || (metin.size() > 1 && metin[0] == '0'))
        return false;
    qint64 deger = 0;
    for (const char c : metin) {
        if (c < '0' || c > '9')
            return false;
        deger = deger * 10 + (c - '0');
    }
    *sayi = deger;
    return true;
}

// Only the lower-case alphabet that toHex writes passes; an empty input passes too, but the caller
// checks the length first.
bool kucukHexMi(const QByteArray &metin)
{
    for (const char c : metin) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

QUrl bildirimAdresi(const QUrl &kurulumAdresi)
{
    // Resolving a bare file name replaces the last path segment: a/b/kur.exe gives a/b/ followed
    // by the manifest name.
    return kurulumAdresi.resolved(QUrl(QStringLiteral("OrvanSetup.manifest")));
}

QUrl bildirimImzasiAdresi(const QUrl &kurulumAdresi)
{
    return kurulumAdresi.resolved(QUrl(QStringLiteral("OrvanSetup.manifest.sig")));
}

std::optional<KurulumBildirimi> bildirimiCoz(const QByteArray &metin)
{
    QByteArray govde = metin;
    // At most one final line end is dropped. A second one leaves an empty fifth line, and CR LF
    // ends leave a CR on each line, so both are refused.
    if (govde.endsWith('\n'))
        govde.chop(1);
    const QList<QByteArray> satirlar = govde.split('\n');
    if (satirlar.size() != 4 || satirlar.at(0) != "orvan-update 1")
        return std::nullopt;
    const char *const anahtarlar[] = {"version ", "size ", "sha256 "};
    QByteArray degerler[3];
    for (int i = 0; i < 3; ++i) {
        const QByteArray &satir = satirlar.at(i + 1);
        if (!satir.startsWith(anahtarlar[i]))
            return std::nullopt;
        // The value starts right after the key's single space; "version  7" keeps a leading space
        // that sayiOku refuses.
        degerler[i] = satir.mid(qsizetype(qstrlen(anahtarlar[i])));
    }
    qint64 surum = 0;
    KurulumBildirimi bildirim;
    if (!sayiOku(degerler[0], 9, &surum) || !sayiOku(degerler[1], 15, &bildirim.boy)
        || degerler[2].size() != 64 || !kucukHexMi(degerler[2]))
        return std::nullopt;
    bildirim.surum = int(surum);
    // 64 checked hex digits give exactly 32 raw bytes.
    bildirim.sha256 = QByteArray::fromHex(degerler[2]);
    return bildirim;
}

QByteArray bildirimMetni(const KurulumBildirimi &bildirim)
{
    return "orvan-update 1\nversion " + QByteArray::number(bildirim.surum) + "\nsize "
           + QByteArray::number(bildirim.boy) + "\nsha256 " + bildirim.sha256.toHex() + '\n';
}

QString bildirimKusuru(const KurulumBildirimi &bildirim, int istenenSurum, int kendiSurumu)
{
    // Order matters: a version equal to ours is reported as old even when the server asked for it.
    // With kendiSurumu 40 and istenenSurum 41, version 40 gives eskiSurumMetni, 42 gives
    // surumTutmuyorMetni and 41 gives an empty string.
    if (bildirim.surum <= kendiSurumu)
        return eskiSurumMetni();
    if (bildirim.surum != istenenSurum)
        return surumTutmuyorMetni();
    return QString();
}

QString kurulumKusuru(const KurulumBildirimi &bildirim, const QByteArray &kurulum)
{
    // The length is compared first, so a download of the wrong size is never hashed.
    if (kurulum.size() != bildirim.boy)
        return eksikIndirmeMetni();
    if (QCryptographicHash::hash(kurulum, QCryptographicHash::Sha256) != bildirim.sha256)
        return ozetTutmuyorMetni();
    return QString();
}

} // namespace orvan
