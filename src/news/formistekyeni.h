#pragma once

// The wholesaler's web request form for a computer the server does not know,
// shown in the client's own window: an embedded web view over the whole window
// and "Kapat" under it. The page is the web server's; the window adds nothing,
// and the view does not leave the web server (see KisitliWebSayfasi).

#include <QDialog>
#include <QUrl>

class QPushButton;
class QWebEngineView;

namespace orvan {

class Tformistekyeni : public QDialog
{
    Q_OBJECT
public:
    explicit Tformistekyeni(QWidget *parent = nullptr);

    // Opens the address (built from unencoded texts; encoded here for the wire).
    void adresAc(const QString &adres);

    QWebEngineView *sitem = nullptr;
    QPushButton *Button1 = nullptr;   // "Kapat"
};

// The login's hand-off for an unknown computer: the window, captioned
// "Orvan Otomotiv B2B İstek Formu", modal over the owner, destroyed after it.
void IstekFormuAc(QWidget *sahip, const QString &adres);

} // namespace orvan
