/*
 * Binds the shared offered-stocks page to the new-stocks list by passing it the list kind, the
 * caption title and listeyiAl, which the loader calls on a pool thread.
 */
#include "yenistoklarsayfasi.h"

#include "server/servermethods.h"
#include "server/sonucbilgisi.h"

namespace orvan {

YeniStoklarSayfasi::YeniStoklarSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : SunulanStoklarSayfasi(baglam, StokListesiTuru::YeniStoklar, QStringLiteral("Yeni Stoklar"),
                            &YeniStoklarSayfasi::listeyiAl, parent)
{
}

QByteArray YeniStoklarSayfasi::listeyiAl(ServerConnection &klon, const TSonucBilgisi &oturum)
{
    TServerMethods1Client proxy(klon);
    // The customer number comes from the loader's copy of the session record.
    return proxy.YenilerVer2(oturum.CARINO());
}

} // namespace orvan
