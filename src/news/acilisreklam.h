#pragma once

// The opening advertisements: a small modal window that shows the wholesaler's
// advertisement pictures one at a time with a title, "previous" and "next", the
// counter "i / n" and a click on the picture that leads to the campaign stocks,
// the new stocks or a stock search.

#include "atlamakurali.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;

namespace orvan {

class AnaPencereBaglami;
class BusyIndicator;
class ResimKutusu;
class ServerConnection;
class TSonucBilgisi;

class Tacilisreklam : public QDialog
{
    Q_OBJECT
public:
    explicit Tacilisreklam(QWidget *parent = nullptr);
    ~Tacilisreklam() override;

    // `Ac`: clones the connection for the window and shows advertisement 1.
    void Ac(ServerConnection &baglanti, const TSonucBilgisi &bilgi);
    // `REsimGoster`: loads and shows advertisement i (1-based) in the background.
    void REsimGoster(int i);

    void Button1Click();      // previous
    void Button2Click();      // next
    void Button1xxxClick();   // "Kapat"
    void cxImage1Click();

    // The `Arama` of the advertisement shown; read after the window closed.
    QString arama;

    int sirasi() const { return m_sirasi; }
    int adet() const { return m_adet; }
    bool yukleniyor() const { return m_yukleniyor; }

    QLabel *Label1 = nullptr;
    ResimKutusu *cxImage1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    BusyIndicator *gifstokara = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1xxx = nullptr;

signals:
    // After each picture load's completion (tests wait for it).
    void resimYuklendi();

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;

private:
    bool FormKeyDown(int tus);
    void sayacYaz();

    std::shared_ptr<ServerConnection> m_con;
    int m_adet = 0;
    int m_sirasi = 1;
    int m_gosterilen = 0;   // the number of the picture on screen, 0 before the first
    bool m_yukleniyor = false;
};

// `AcilisReklamGoster`: unless the advertisements were seen already or there are
// none, opens the window over the main window, modal to the whole program, and
// returns it (nullptr when nothing is shown). It does not wait for the user: the
// refresh that asked for it finishes meanwhile. A click on a picture with a jump
// closes it with OK and the jump follows; the window deletes itself when closed.
// The window is shown once per run of the program: `goruldu` is set when it
// opens, so that the server's later notifications do not bring it back over the
// user's work. A jump to a page the user does not have does nothing.
Tacilisreklam *AcilisReklamGoster(AnaPencereBaglami &ana, int acilisadet, bool &goruldu,
                                  const SayfaAcikMi &sayfaAcikMi = {});

} // namespace orvan
