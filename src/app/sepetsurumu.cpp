/*
 * Keeps track of the basket's server revision. sepetKosulu turns the stored ETag into an If-Match
 * header. sepetSurumunuAl stores the ETag that an answer carries. sepetBaskaYerdeDegisti
 * recognises a server refusal with status 412, so the caller can reload the basket and show
 * sepetDegistiMesaji.
 */
#include "app/sepetsurumu.h"

#include "server/servererror.h"

namespace orvan {

HttpHeaders sepetKosulu(const SepetSurumu &surum)
{
    if (surum.etiket.isEmpty())
        return {};
    return {{QByteArrayLiteral("If-Match"), surum.etiket}};
}

void sepetSurumunuAl(SepetSurumu &surum, const HttpHeaders &cevap)
{
    const QByteArray etiket = headerValue(cevap, QByteArrayLiteral("ETag"));
    // Only a plain quoted tag is sent back; anything else is not taken.
    bool duz = etiket.size() >= 2 && etiket.size() <= 200 && etiket.startsWith('"')
               && etiket.endsWith('"');
    // A space, control character or byte of 127 or above anywhere rejects the tag, and a tag that
    // fails any check leaves the stored one unchanged.
    for (const char c : etiket)
        duz = duz && c > ' ' && c < 127;
    if (duz)
        surum.etiket = etiket;
}

bool sepetBaskaYerdeDegisti(const std::exception &hata)
{
    // Any exception other than a ServerError casts to null here and gives false.
    const auto *e = dynamic_cast<const ServerError *>(&hata);
    return e && e->kind() == ServerError::Server && e->httpStatus() == 412;
}

QString sepetDegistiMesaji()
{
    return QStringLiteral("Sepet başka bir yerden değiştirildi. Sepetin son hali yüklendi, "
                          "lütfen kontrol edip tekrar deneyiniz.");
}

} // namespace orvan
