/*
 * Builds the campaign stocks page: a SunulanStoklarSayfasi given the KampanyaliStoklar kind, the
 * caption "Kampanyalı" and listeyiAl as the function that fetches the list.
 */
#include "kampanyalistoklarsayfasi.h"

#include "server/servermethods.h"
#include "server/sonucbilgisi.h"

namespace orvan {

KampanyaliStoklarSayfasi::KampanyaliStoklarSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : SunulanStoklarSayfasi(baglam, StokListesiTuru::KampanyaliStoklar,
                            QStringLiteral("Kampanyalı"), &KampanyaliStoklarSayfasi::listeyiAl,
                            parent)
{
}

// Asks for the list over the connection handed in, not the main one, with the session's customer
// number and user type, and returns the server's raw answer.
QByteArray KampanyaliStoklarSayfasi::listeyiAl(ServerConnection &klon,
                                               const TSonucBilgisi &oturum)
{
    TServerMethods1Client proxy(klon);
    return proxy.KampanyaliVer2(oturum.CARINO(), oturum.MusteriTipi());
}

} // namespace orvan
