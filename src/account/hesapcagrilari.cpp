/*
 * Loads server tables into datasets in three ways, which differ in how they open the connection
 * and report failure. All three share one call-copy-format step, and that step closes the
 * connection when it ends.
 */
#include "account/hesapcagrilari.h"

#include "app/moneyformat.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/resultcopy.h"
#include "server/servererror.h"
#include "server/servermethods.h"

namespace orvan {

namespace {

void cagirVeKopyala(ServerConnection &baglanti, const TabloCagrisi &cagri, DataSet &hedef)
{
    // The closer closes the connection on every way out of this function, including a throw.
    BaglantiKapatici kapatici(baglanti);
    TServerMethods1Client proxy(baglanti);
    const TableReader *tablo = cagri(proxy);
    // A call that returns no table is a protocol error, not an empty result.
    if (!tablo)
        throw ServerError(ServerError::Protocol, QStringLiteral("Sunucu tablo göndermedi."));
    copyReader(*tablo, hedef);
    FloatBicimle(hedef);
}

} // namespace

bool baglanipTabloYukle(ServerConnection &baglanti, const TabloCagrisi &cagri, DataSet &hedef)
{
    if (!Baglan(baglanti, true))
        return false;
    cagirVeKopyala(baglanti, cagri, hedef);
    return true;
}

void acipTabloYukle(ServerConnection &baglanti, const TabloCagrisi &cagri, DataSet &hedef)
{
    baglanti.open();
    cagirVeKopyala(baglanti, cagri, hedef);
}

bool arkaPlandaTabloYukle(ServerConnection &klon, const TabloCagrisi &cagri, DataSet &hedef)
{
    // True means failure here, matching the page loader.
    if (!Baglan(klon, false))
        return true;
    try {
        cagirVeKopyala(klon, cagri, hedef);
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

bool hataRaporuyla(const std::function<void()> &is)
{
    try {
        is();
        return true;
    } catch (const std::exception &hata) {
        // The action's error is reported and swallowed, so the caller sees only false.
        reportGeneralError(errorText(hata));
    }
    return false;
}

} // namespace orvan
