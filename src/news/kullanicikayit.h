#pragma once

// "Şifre Değiştirme İsteği": a request to the wholesaler carrying the
// customer's address and user data, pre-filled from the session and from the
// customer record of this computer.

#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvan {


class Tkullanicikayit : public QDialog
{
    Q_OBJECT
public:
    explicit Tkullanicikayit(QWidget *parent = nullptr);

    // `Ac`: clones the connection, copies the session record and pre-fills the
    // edits (the address part from the server, on this thread).
    void Ac(ServerConnection &baglanti, const TSonucBilgisi &bilgi);

    // "Gönder": the required fields in order, then `MailGonserCari`.
    void Button2Click();

    QLabel *lblid = nullptr;
    QLineEdit *firmaadi = nullptr;
    QLineEdit *adres1 = nullptr;
    QLineEdit *adres2 = nullptr;
    QLineEdit *ilce = nullptr;
    QLineEdit *sehir = nullptr;
    QLineEdit *telefon = nullptr;
    QLineEdit *fax = nullptr;
    QLineEdit *vd = nullptr;
    QLineEdit *vn = nullptr;
    QLineEdit *yetkili = nullptr;
    QLineEdit *kullaniciadi = nullptr;
    QLineEdit *sifre = nullptr;
    QLineEdit *mail = nullptr;
    QLineEdit *kargoambar = nullptr;
    QPushButton *Button2 = nullptr;   // "Gönder"
    QPushButton *Button1 = nullptr;   // "Kapat"

private:
    std::unique_ptr<ServerConnection> m_con;
    TSonucBilgisi m_bilgim;
};

// `N4Click`: the window over the owner, modal, destroyed after it.
void sifreIstegiGoster(QWidget *sahip, ServerConnection &baglanti, const TSonucBilgisi &bilgi);

} // namespace orvan
