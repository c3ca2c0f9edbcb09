#include "atlamakurali.h"

#include "app/anapencerebaglami.h"

namespace orvan {

Atlama atlamaHedefi(const QString &arama)
{
    if (arama.trimmed().isEmpty())
        return Atlama::Yok;
    if (arama == QStringLiteral("#KAMPANYA#"))
        return Atlama::Kampanya;
    if (arama == QStringLiteral("#YENİ#"))
        return Atlama::Yeni;
    return Atlama::Arama;
}

bool atlamaUygula(AnaPencereBaglami &ana, const QString &arama)
{
    switch (atlamaHedefi(arama)) {
    case Atlama::Yok:
        return false;
    case Atlama::Kampanya:
        ana.sayfaGoster(Sayfa::KampanyaliStoklar);
        return true;
    case Atlama::Yeni:
        ana.sayfaGoster(Sayfa::YeniStoklar);
        return true;
    case Atlama::Arama:
        ana.stokAra(arama);
        return true;
    }
    return false;
}

} // namespace orvan
