#include "girisdevirleri.h"

#include "kabukac.h"
#include "urlcoding.h"

#include <QUrl>

namespace orvan {

namespace {

GirisDevirleri varsayilanDevirler()
{
    // The program installs the news and sales windows at start-up; these stand in
    // only where the login runs without them (the shell's own tests): the login
    // goes on past an update, the request form opens in the desktop's browser, and
    // a salesperson keeps their own record.
    GirisDevirleri d;
    d.guncellemeIndir = [](QWidget *, int, ServerConnection &) {};
    d.istekFormuAc = [](QWidget *, const QString &adres) {
        kabukAc(QUrl(UrlKodla(adres)));
    };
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
