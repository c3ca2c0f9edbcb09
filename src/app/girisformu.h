#pragma once

// The login window `Tgirisform`: user name and password, "Beni hatırla", "Giriş"
// and "Vazgeç". A login attempt takes the external address and then, in the
// background, the server's record for this computer (`BuyukGetir`), and decides
// locally: wrong name or password or an inactive account send the user back; a
// server version other than ours opens the update download first; a computer the
// server does not know opens the request form and ends the process; a salesperson
// chooses a customer. The window closes with OK only for a successful login.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace orvan {

class BusyIndicator;
class BuyukHarfEdit;
class ServerConnection;
class TSonucBilgisi;

// The program version this client is; the server's `Version` is compared with it.
constexpr int istemciSurumu = 6;

class Tgirisform : public QDialog
{
    Q_OBJECT
public:
    // bagim: the main connection; Bilgim: the shared session record (not a copy).
    Tgirisform(ServerConnection &bagim, TSonucBilgisi &Bilgim, QWidget *parent = nullptr);
    ~Tgirisform() override;

    QString idsi;   // the computer ID, taken when the window is made

    BuyukHarfEdit *adi = nullptr;
    BuyukHarfEdit *sifre = nullptr;
    QCheckBox *benihatirla = nullptr;
    QPushButton *Button1 = nullptr;   // "Giriş"
    QPushButton *Button2 = nullptr;   // "Vazgeç"
    BusyIndicator *mesgul = nullptr;

    bool denemede() const { return m_denemede; }

signals:
    // A login attempt ended without closing the window (tests wait for it).
    void denemeBitti();

public slots:
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    void AyarOku();
    void AyarKaydet();
    void Devamet(const QString &adres);
    // guvenlikHatasi: why an https server could not be verified, when that was
    // the failure.
    void girisSonucu(bool basarili, const QString &guvenlikHatasi);
    void bosUyarisi(const QString &metin, BuyukHarfEdit *kutu);
    void tekrarDenenebilir();

    ServerConnection &m_bagim;
    TSonucBilgisi &m_bilgim;
    bool m_denemede = false;
};

} // namespace orvan
