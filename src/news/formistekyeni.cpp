/*
 * Builds the request-form window around a restricted web page bound to the web server's base
 * address, and opens the given address in it. IstekFormuAc runs the window modally on the stack,
 * centred on the owner's screen, or on the primary screen when there is no owner.
 */
#include "formistekyeni.h"

#include "app/adresler.h"
#include "app/urlcoding.h"
#include "webview/kisitliwebsayfasi.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace orvan {

Tformistekyeni::Tformistekyeni(QWidget *parent)
    : QDialog(parent)
{
    resize(900, 700);
    auto *dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    sitem = new QWebEngineView(this);
    // The page gets the view as parent, so it is deleted with the view.
    sitem->setPage(new KisitliWebSayfasi(QUrl(webSunucuTabani()), sitem));
    dikey->addWidget(sitem, 1);
    auto *alt = new QHBoxLayout;
    alt->setContentsMargins(8, 4, 8, 8);
    alt->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    // Off so that Enter pressed inside the web page does not press "Kapat" and close the dialog.
    Button1->setAutoDefault(false);
    alt->addWidget(Button1);
    dikey->addLayout(alt);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void Tformistekyeni::adresAc(const QString &adres)
{
    sitem->setUrl(QUrl(UrlKodla(adres)));
}

void IstekFormuAc(QWidget *sahip, const QString &adres)
{
    Tformistekyeni pencere(sahip);
    pencere.setWindowTitle(QStringLiteral("Orvan Otomotiv B2B İstek Formu"));
    // Centred on the screen, not on the login window.
    if (QScreen *ekran = sahip ? sahip->screen() : QGuiApplication::primaryScreen()) {
        QRect alan = pencere.frameGeometry();
        alan.moveCenter(ekran->availableGeometry().center());
        pencere.move(alan.topLeft());
    }
    // adresAc encodes the address before loading it.
    pencere.adresAc(adres);
    pencere.exec();
}

} // namespace orvan
