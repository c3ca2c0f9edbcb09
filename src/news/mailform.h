#pragma once

// "Mail Gönder": a free mail to the wholesaler with a subject and a text. The
// server sends it with the customer's address data, fetched for this computer.

#include <QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvan {

class ServerConnection;
class TSonucBilgisi;

class Tmailform : public QDialog
{
    Q_OBJECT
public:
    explicit Tmailform(QWidget *parent = nullptr);

    // `Ac`: clones the connection for the window.
    void Ac(ServerConnection &baglanti, const TSonucBilgisi &bilgi);

    // "Gönder": the checks, then the send in the background.
    void Button2Click();
    // "Kapat": closes the window, but not while a mail is on its way.
    void Button1Click();

    bool gonderiliyor() const;

    QLineEdit *baslik = nullptr;        // "Konu:"
    QPlainTextEdit *konu = nullptr;     // "Mail:"
    QPushButton *Button2 = nullptr;     // "Gönder"
    QPushButton *Button1 = nullptr;     // "Kapat"

signals:
    // After each send's completion (tests wait for it).
    void gonderimBitti(bool basarili);

public slots:
    void reject() override;

private:
    std::shared_ptr<ServerConnection> m_con;
};

// `M1Click`: the window over the owner, modal, destroyed after it.
void mailFormuGoster(QWidget *sahip, ServerConnection &baglanti, const TSonucBilgisi &bilgi);

} // namespace orvan
