/*
 * Builds and drives a modal request form whose fourteen edits are sent, together with this
 * computer's ID, through the server proxy. The constructor only lays out the widgets. Ac must run
 * before exec, because it sets m_con and pre-fills the edits: first from the copied session
 * record, then, if a connection comes up, from the server's customer record looked up by the
 * computer ID. Button2Click checks the required edits in a fixed order and sends every edit's text
 * on the same cloned connection. sifreIstegiGoster chains these three steps for one modal showing.
 */
#include "kullanicikayit.h"

#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/servererror.h"
#include "server/servermethods.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

// A bold 15-pixel label; added as a row with no field text, it spans both columns of the form as a
// section heading.
QLabel *bolumBasligi(const QString &metin, QWidget *sahip)
{
    auto *etiket = new QLabel(metin, sahip);
    QFont yazi = etiket->font();
    yazi.setBold(true);
    yazi.setPixelSize(15);
    etiket->setFont(yazi);
    return etiket;
}

// Puts two edits on one form row inside a margin-free container, so the pair lines up with the
// single edits above and below it.
QWidget *yanYana(QLineEdit *sol, QLineEdit *sag, QWidget *sahip)
{
    auto *kap = new QWidget(sahip);
    auto *yatay = new QHBoxLayout(kap);
    yatay->setContentsMargins(0, 0, 0, 0);
    yatay->addWidget(sol);
    yatay->addWidget(sag);
    return kap;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    resize(520, 560);
    auto *dikey = new QVBoxLayout(this);
    lblid = new QLabel(this);
    // The disk's serial is shown as it stands, never read as markup.
    lblid->setTextFormat(Qt::PlainText);
    lblid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dikey->addWidget(lblid);

    // Each edit has the dialog as parent, so Qt deletes it with the dialog.
    auto yeni = [this] { return new QLineEdit(this); };
    firmaadi = yeni();
    adres1 = yeni();
    adres2 = yeni();
    ilce = yeni();
    sehir = yeni();
    telefon = yeni();
    fax = yeni();
    vd = yeni();
    vn = yeni();
    yetkili = yeni();
    kullaniciadi = yeni();
    sifre = yeni();   // plain text: the wholesaler reads the wished password
    mail = yeni();
    kargoambar = yeni();

    // One form for both parts, so that the labels of both line up.
    auto *form = new QFormLayout;
    form->addRow(bolumBasligi(QStringLiteral("Firma Bilgileri"), this));
    form->addRow(QStringLiteral("Firma Adı:"), firmaadi);
    form->addRow(QStringLiteral("Adres:"), adres1);
    form->addRow(QStringLiteral("Adres2:"), adres2);
    form->addRow(QStringLiteral("İlçe/Şehir:"), yanYana(ilce, sehir, this));
    form->addRow(QStringLiteral("Telefon/Fax:"), yanYana(telefon, fax, this));
    form->addRow(QStringLiteral("Vergi Dairesi / No:"), yanYana(vd, vn, this));
    form->addRow(bolumBasligi(QStringLiteral("Kullanıcı Bilgileri"), this));
    form->addRow(QStringLiteral("Yetkili:"), yetkili);
    form->addRow(QStringLiteral("Kullanıcı Adı:"), kullaniciadi);
    form->addRow(QStringLiteral("Şifre:"), sifre);
    form->addRow(QStringLiteral("Mail:"), mail);
    form->addRow(QStringLiteral("Kargo Ambar:"), kargoambar);
    dikey->addLayout(form);
    dikey->addStretch(1);

    auto *alt = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Gönder"), this);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    // With auto-default off on both buttons, Enter pressed in an edit triggers neither Gönder nor
    // Kapat.
    for (QPushButton *d : {Button2, Button1})
        d->setAutoDefault(false);
    alt->addWidget(Button2);
    alt->addStretch(1);
    alt->addWidget(Button1);
    dikey->addLayout(alt);
    // Gönder leaves the dialog open after sending; Kapat ends exec through reject.
    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void Tkullanicikayit::Ac(ServerConnection &baglanti, const TSonucBilgisi &bilgi)
{
    // From here on the dialog works on its clone in m_con; the close and Baglan calls below and in
    // Button2Click act on that clone.
    m_con = baglanti.clone();
    m_bilgim.Kopyala(bilgi);
    // The ID is read once and used both for the label and as the key of the server lookup.
    const QString idsi = BilgisayarIDAl();
    lblid->setText(QStringLiteral("Bilgisayar ID: ") + idsi);
    kullaniciadi->setText(m_bilgim.ADI());
    firmaadi->setText(m_bilgim.CariAdi());
    // The clone is closed and connected again; if Baglan fails, the edits keep only the user name
    // and company name from the session record.
    m_con->close();
    if (Baglan(*m_con, true)) {
        BaglantiKapatici kapatici(*m_con);
        try {
            TServerMethods1Client proxy(*m_con);
            // A null result leaves the address, phone, vd and vn edits empty for the user to fill
            // in.
            if (const TMobilCariBilgisi *cari = proxy.MobilCariBilgisiGetir(0, idsi)) {
                adres1->setText(cari->ADRES1());
                adres2->setText(cari->ADRES2());
                ilce->setText(cari->ILCE());
                sehir->setText(cari->SEHIR());
                telefon->setText(cari->TEL1());
                fax->setText(cari->FAX1());
                vd->setText(cari->VERGIDAIRESI());
                vn->setText(cari->VERGINO());
            }
        } catch (const ServerError &hata) {
            // The request can still be written by hand.
            reportGeneralError(hata.message());
        }
    }
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
}

void Tkullanicikayit::Button2Click()
{
    struct Zorunlu
    {
        QLineEdit *alan;
        const char *uyari;
    };
    // Nine edits are required and are checked in this order; adres2, fax, vd, vn and kargoambar
    // may stay blank. The first edit that is empty or holds only whitespace is selected and
    // focused, one warning is shown, and nothing is sent.
    const Zorunlu zorunlular[] = {
        {firmaadi, "Firma Adı boş olamaz !"},   {adres1, "Adres boş olamaz !"},
        {ilce, "İlçe Adı boş olamaz !"},        {sehir, "Şehir Adı boş olamaz !"},
        {telefon, "Telefon  boş olamaz !"},     {yetkili, "Yetkili  boş olamaz !"},
        {kullaniciadi, "Kullanıcı  boş olamaz !"}, {sifre, "Şifre  boş olamaz !"},
        {mail, "Mail  boş olamaz !"}};
    for (const Zorunlu &z : zorunlular) {
        if (z.alan->text().trimmed().isEmpty()) {
            z.alan->selectAll();
            z.alan->setFocus();
            // The warnings are stored as UTF-8 byte strings, hence fromUtf8 for the Turkish
            // letters.
            MesajKutusu(QString::fromUtf8(z.uyari), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
            return;
        }
    }
    // Without a prior Ac there is no connection, and the click does nothing once the checks pass.
    if (!m_con)
        return;
    m_con->close();
    if (!Baglan(*m_con, true))
        return;
    {
        BaglantiKapatici kapatici(*m_con);
        try {
            TServerMethods1Client proxy(*m_con);
            // The texts go as typed, untrimmed, under a fixed subject and with the computer ID
            // read again.
            proxy.MailGonserCari(BilgisayarIDAl(), QStringLiteral("Şifre Değiştirme İsteği"),
                                 firmaadi->text(), adres1->text(), adres2->text(), ilce->text(),
                                 sehir->text(), telefon->text(), fax->text(), vd->text(),
                                 vn->text(), yetkili->text(), kullaniciadi->text(),
                                 sifre->text(), mail->text(), kargoambar->text());
        } catch (const ServerError &hata) {
            reportGeneralError(hata.message());
            return;
        }
    }
    // Reached only when Baglan succeeded and the call threw no ServerError; both failures return
    // earlier without this message.
    MesajKutusu(QStringLiteral("İsteğiniz Gönderildi!"), MesajTipi::Bilgi, DugmeTamam, 0,
                DugmeTamam);
}

void sifreIstegiGoster(QWidget *sahip, ServerConnection &baglanti, const TSonucBilgisi &bilgi)
{
    // The dialog lives on the stack: exec blocks until it closes, and the dialog is destroyed when
    // this function returns.
    Tkullanicikayit pencere(sahip);
    pencere.Ac(baglanti, bilgi);
    pencere.exec();
}

} // namespace orvan
