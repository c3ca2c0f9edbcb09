/*
 * Maps a jump text to its target and carries it out on the main window. Both page jumps ask the
 * optional availability check first, while a search goes ahead without it.
 */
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

bool atlamaUygula(AnaPencereBaglami &ana, const QString &arama, const SayfaAcikMi &sayfaAcikMi)
{
    // An empty check lets every page through; a refused page returns false without touching the
    // window.
    const auto sayfayaGit = [&](Sayfa sayfa) {
        if (sayfaAcikMi && !sayfaAcikMi(sayfa))
            return false;
        ana.sayfaGoster(sayfa);
        return true;
    };
    switch (atlamaHedefi(arama)) {
    case Atlama::Yok:
        return false;
    case Atlama::Kampanya:
        return sayfayaGit(Sayfa::KampanyaliStoklar);
    case Atlama::Yeni:
        return sayfayaGit(Sayfa::YeniStoklar);
    case Atlama::Arama:
        ana.stokAra(arama);
        return true;
    }
    return false;
}

} // namespace orvan
