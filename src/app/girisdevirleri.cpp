#include "girisdevirleri.h"


namespace orvan {

namespace {

GirisDevirleri varsayilanDevirler()
{
    // The program installs the news and sales windows at start-up; these stand in
    // only where the login runs without them, and they fail closed: no update is
    // fetched (the login goes on as it does after an update), no browser is opened
    // for the request form, and a salesperson without a customer chosen is not
    // logged in.
    GirisDevirleri d;
    d.guncellemeIndir = [](QWidget *, int, ServerConnection &) {};
    d.istekFormuAc = [](QWidget *, const QString &) {};
    d.cariSecimiAc = [](QWidget *, ServerConnection &, TSonucBilgisi &) { return false; };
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
