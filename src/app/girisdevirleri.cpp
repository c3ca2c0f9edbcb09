#include "girisdevirleri.h"

#include "kabukac.h"
#include "urlcoding.h"

#include <QUrl>

namespace orvan {

namespace {

GirisDevirleri varsayilanDevirler()
{
    GirisDevirleri d;
    // Until the update window is installed the login simply goes on.
    d.guncellemeIndir = [](QWidget *, int, ServerConnection &) {};
    // Without the embedded form window the request form opens in the browser.
    d.istekFormuAc = [](QWidget *, const QString &adres) {
        kabukAc(QUrl(UrlKodla(adres)));
    };
    // Without the customer selection window the salesperson's own record stays.
    d.cariSecimiAc = [](QWidget *, ServerConnection &, TSonucBilgisi &) { return true; };
    return d;
}

} // namespace

GirisDevirleri &girisDevirleri()
{
    static GirisDevirleri devirler = varsayilanDevirler();
    return devirler;
}

QString istekFormuAdresi(const QString &webTabani, const QString &bilgisayarId)
{
    return webTabani + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=")
           + bilgisayarId;
}

} // namespace orvan
