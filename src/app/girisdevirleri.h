#pragma once

// The three windows the login hands off to: the version update download, the web
// request form for a computer the server does not know, and a salesperson's
// customer selection. Each is reached through a replaceable function so that the
// login flow is complete on its own and tests can answer for the windows.

#include <QString>

#include <functional>

class QWidget;

namespace orvan {

class ServerConnection;
class TSonucBilgisi;

struct GirisDevirleri
{
    // `GuncellemeIndir`: the update download, modal over the login window, given
    // the server's version and the connection. The login goes on after it.
    std::function<void(QWidget *sahip, int surum, ServerConnection &baglanti)> guncellemeIndir;
    // `IstekFormuAc`: the web request form for the address, modal; its caption is
    // "Orvan Otomotiv B2B İstek Formu". The process ends after it.
    std::function<void(QWidget *sahip, const QString &adres)> istekFormuAc;
    // `CariSecimiAc`: a salesperson chooses a customer, written into the session
    // record; true when the window closed with OK.
    std::function<bool(QWidget *sahip, ServerConnection &baglanti, TSonucBilgisi &bilgi)>
        cariSecimiAc;
};

// The hand-offs in use; the windows of the news and sales parts of the client
// install theirs at start-up.
GirisDevirleri &girisDevirleri();

// The request form's address: base + "formmailgonder.aspx?carino=0&kullanici= &id=" +
// the computer ID, as it stands (not encoded).
QString istekFormuAdresi(const QString &webTabani, const QString &bilgisayarId);

} // namespace orvan
