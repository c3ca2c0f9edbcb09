/*
 * The "Mail Gönder" dialog checks that the subject and the text are filled, then runs the server
 * calls in the background on the connection clone made in Ac. A disabled "Gönder" button is the
 * only sign that a send is running: Kapat, Escape and the close button all refuse to close while
 * it holds. A shared MailGonderimi carries the inputs to the background work and brings the
 * outcome back to the completion callback. The callback shows the result and re-enables the button
 * only if the dialog still exists.
 */
#include "mailform.h"

#include "virgullumetin.h"

#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/servermethods.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

// Held by shared_ptr in both the background lambda and the completion lambda, so it outlives
// whichever finishes last; gonderildi is read only after mailGonder has returned.
struct MailGonderimi
{
    std::shared_ptr<ServerConnection> con;
    QString baslik;
    QString konu;
    bool gonderildi = false;
};

// The send: the customer record tied to this computer, then the mail with it.
void mailGonder(MailGonderimi &g)
{
    // Without a connection the send ends here with gonderildi still false, so the callback reports
    // an error.
    if (!Baglan(*g.con, true))
        return;
    BaglantiKapatici kapatici(*g.con);
    try {
        const QString idsi = BilgisayarIDAl();
        // When the server returns no record, cari keeps its default-constructed values and the
        // mail goes out with those.
        TMobilCariBilgisi cari;
        {
            TServerMethods1Client proxy(*g.con);
            // The copy is taken inside this block, before the first proxy is destroyed; the
            // pointer is not used afterwards.
            if (const TMobilCariBilgisi *gelen = proxy.MobilCariBilgisiGetir(0, idsi))
                cari.Kopyala(*gelen);
        }
        TServerMethods1Client proxy(*g.con);
        proxy.MailGonserCariNormal(idsi, g.baslik, cari.CARIADI(), cari.ADRES1(), cari.ADRES2(),
                                   cari.ILCE(), cari.SEHIR(), cari.TEL1(), cari.FAX1(),
                                   cari.VERGIDAIRESI(), cari.VERGINO(), cari.YETKILI(),
                                   cari.KULLANICIADI(), cari.SIFRE(), cari.MAIL(), QString(),
                                   g.konu);
        // Reached only when neither the ID lookup nor either server call threw.
        g.gonderildi = true;
    } catch (const std::exception &) {
        // Any std::exception from the ID lookup or the calls counts as a failed send; other
        // exception types are not caught here.
        g.gonderildi = false;
    }
}

} // namespace

Tmailform::Tmailform(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mail Gönder"));
    resize(560, 420);
    auto *dikey = new QVBoxLayout(this);
    dikey->addWidget(new QLabel(QStringLiteral("Konu:"), this));
    baslik = new QLineEdit(this);
    dikey->addWidget(baslik);
    dikey->addWidget(new QLabel(QStringLiteral("Mail:"), this));
    konu = new QPlainTextEdit(this);
    konu->setLineWrapMode(QPlainTextEdit::NoWrap);
    konu->setTabChangesFocus(true);   // Tab leads on to "Gönder", as in every edit box
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dikey->addWidget(konu, 1);
    auto *alt = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Gönder"), this);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    // Neither button becomes the default button when it takes focus, so focus alone never lets
    // Enter press it.
    for (QPushButton *d : {Button2, Button1})
        d->setAutoDefault(false);
    alt->addWidget(Button2);
    alt->addStretch(1);
    alt->addWidget(Button1);
    dikey->addLayout(alt);
    connect(Button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tmailform::Button1Click);
    baslik->setFocus();
}

void Tmailform::Ac(ServerConnection &baglanti, const TSonucBilgisi &bilgi)
{
    // bilgi is ignored. Until Ac is called, m_con stays null and Button2Click does nothing.
    Q_UNUSED(bilgi)
    m_con = std::shared_ptr<ServerConnection>(baglanti.clone());
}

bool Tmailform::gonderiliyor() const
{
    // A disabled "Gönder" means a send is running; no separate flag exists.
    return !Button2->isEnabled();
}

void Tmailform::Button2Click()
{
    // A second click during a send, or a window that was never given a connection, does nothing.
    if (gonderiliyor() || !m_con)
        return;
    // A whitespace-only subject counts as empty, but the untrimmed text is what gets sent.
    if (baslik->text().trimmed().isEmpty()) {
        baslik->selectAll();
        baslik->setFocus();
        MesajKutusu(QStringLiteral("Lütfen Başlık Giriniz !"), MesajTipi::Uyari, DugmeTamam, 0,
                    DugmeTamam);
        return;
    }
    if (konu->toPlainText().trimmed().isEmpty()) {
        konu->selectAll();
        konu->setFocus();
        MesajKutusu(QStringLiteral("Lütfen Konu Giriniz !"), MesajTipi::Uyari, DugmeTamam, 0,
                    DugmeTamam);
        return;
    }
    // Disabled before Async starts, so reject and Button1Click refuse to close from here until the
    // callback re-enables it.
    Button2->setEnabled(false);

    auto g = std::make_shared<MailGonderimi>();
    g->con = m_con;
    g->baslik = baslik->text();
    // The memo goes as comma-text of its lines: "Merhaba" and "iyi günler" become Merhaba,"iyi
    // günler".
    g->konu = virgulluMetin(memoSatirlari(konu->toPlainText()));
    // The dialog may be destroyed before the callback runs; the QPointer turns null in that case.
    QPointer<Tmailform> self(this);
    Async([g] { mailGonder(*g); })->Await([self, g] {
        // The result message is shown even when the dialog is gone; only the button and the signal
        // need self.
        if (g->gonderildi) {
            MesajKutusu(QStringLiteral("Mail Gönderildi !"), MesajTipi::Bilgi, DugmeTamam, 0,
                        DugmeTamam);
        } else {
            MesajKutusu(QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"),
                        MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
        }
        if (!self)
            return;
        self->Button2->setEnabled(true);
        emit self->gonderimBitti(g->gonderildi);
    });
}

void Tmailform::Button1Click()
{
    // Same test as gonderiliyor, inverted: closing is ignored during a send.
    if (Button2->isEnabled())
        reject();
}

void Tmailform::reject()
{
    // Escape and the window's close button wait for a send as "Kapat" does.
    if (!gonderiliyor())
        QDialog::reject();
}

void mailFormuGoster(QWidget *sahip, ServerConnection &baglanti, const TSonucBilgisi &bilgi)
{
    // The dialog lives on the stack and is destroyed when exec returns.
    Tmailform pencere(sahip);
    pencere.Ac(baglanti, bilgi);
    pencere.exec();
}

} // namespace orvan
