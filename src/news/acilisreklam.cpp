/*
 * Shows the opening advertisements one at a time in a modal dialog. Each picture is fetched on a
 * pool thread into a ReklamYuklemesi shared by the work and its completion, over a connection
 * cloned when the dialog opens. The completion does nothing once the dialog is gone; otherwise it
 * copies the count, title, picture and jump text into the dialog and enables the arrows again. The
 * arrows and the Left/Right keys step the position within 1 to the count, any other key closes the
 * dialog, and a click on a picture with a jump text accepts it. AcilisReklamGoster opens the
 * dialog once per seen flag and applies the jump on acceptance.
 */
#include "acilisreklam.h"

#include "atlamakurali.h"
#include "resimkutusu.h"

#include "app/anapencerebaglami.h"
#include "app/hexpicture.h"
#include "widgets/sunucuresmi.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "widgets/busyindicator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvan {

namespace {

// One picture load: the work fills it on a pool thread, the completion reads it.
struct ReklamYuklemesi
{
    // Shared with the dialog, so the clone stays alive while a load is still running after the
    // dialog is gone.
    std::shared_ptr<ServerConnection> con;
    // The position counts from 1; the server call takes sira - 1.
    int sira = 1;
    // baglandi means the count was read; alindi means the title, picture and jump text were all
    // read.
    bool baglandi = false;
    bool alindi = false;
    int adet = 0;
    QString baslik;
    QString arama;
    QImage resim;
};

void reklamYukle(ReklamYuklemesi &y)
{
    // A failed connect returns with both flags still false.
    if (!Baglan(*y.con, true))
        return;
    y.baglandi = true;
    BaglantiKapatici kapatici(*y.con);
    TServerMethods1Client proxy(*y.con);
    // The count is read before the picture, so a withdrawn picture still updates the counter.
    y.adet = proxy.AcilisReklamAdet();
    const TAcilisEkran *ekran = proxy.AcilisREklamVer(y.sira - 1);
    if (!ekran)
        return;   // withdrawn meanwhile: the counter follows, the picture stays
    bool tamam = true;
    const QByteArray bayt = HexResimCoz(ekran->Resim(), &tamam);
    // An invalid hex text, or bytes that do not decode as a picture, throw before alindi is set,
    // so the picture already shown stays.
    if (!tamam)
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Reklam resmi okunamadı: geçersiz onaltılık metin."));
    y.resim = sunucuResmi(bayt);
    if (y.resim.isNull())
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Reklam resmi okunamadı: geçerli bir JPEG değil."));
    y.baslik = ekran->Baslik();
    y.arama = ekran->Arama();
    // Set only after every field is filled, so the completion never shows a half-read
    // advertisement.
    y.alindi = true;
}

} // namespace

Tacilisreklam::Tacilisreklam(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QString(QChar(0x200B)));   // no title text
    setModal(true);
    resize(640, 560);

    auto *dikey = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    // The title comes from the server: shown as the text it is, never as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    QFont baslikYazisi = Label1->font();
    baslikYazisi.setPixelSize(18);
    baslikYazisi.setBold(true);
    Label1->setFont(baslikYazisi);
    dikey->addWidget(Label1);

    cxImage1 = new ResimKutusu(this);
    dikey->addWidget(cxImage1, 1);

    auto *alt = new QHBoxLayout;
    Button1 = new QPushButton(this);
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2 = new QPushButton(this);
    Button2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Button2->setToolTip(QStringLiteral("Sonraki"));
    gifstokara = new BusyIndicator(this);
    gifstokara->setFixedSize(24, 24);
    gifstokara->hide();
    Label2 = new QLabel(this);
    Label2->setAlignment(Qt::AlignCenter);
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), this);
    for (QPushButton *d : {Button1, Button2, Button1xxx}) {
        d->setFocusPolicy(Qt::NoFocus);
        d->setAutoDefault(false);
    }
    alt->addWidget(Button1);
    alt->addWidget(Button2);
    alt->addWidget(gifstokara);
    alt->addWidget(Label2, 1);
    alt->addWidget(Button1xxx);
    dikey->addLayout(alt);

    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    connect(cxImage1, &ResimKutusu::tiklandi, this, &Tacilisreklam::cxImage1Click);

    // The window sees every key first, whichever of its parts has the focus.
    qApp->installEventFilter(this);
}

Tacilisreklam::~Tacilisreklam()
{
    // Removes the application-wide filter the constructor installed.
    qApp->removeEventFilter(this);
}

void Tacilisreklam::Ac(ServerConnection &baglanti, const TSonucBilgisi &bilgi)
{
    Q_UNUSED(bilgi)
    m_con = std::shared_ptr<ServerConnection>(baglanti.clone());
    m_sirasi = 1;
    m_gosterilen = 0;
    REsimGoster(1);
}

void Tacilisreklam::REsimGoster(int i)
{
    // While loading, the arrows are disabled and FormKeyDown ignores Left/Right, so the dialog's
    // own controls cannot start a second load.
    m_yukleniyor = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->show();

    auto y = std::make_shared<ReklamYuklemesi>();
    y->con = m_con;   // the window's own connection; kept alive by the load
    y->sira = i;
    // The completion checks this guard because the dialog may be deleted before the load ends; the
    // shared load object keeps its data alive either way.
    QPointer<Tacilisreklam> self(this);
    Async([y] { reklamYukle(*y); })->Await([self, y] {
        if (!self)
            return;
        if (y->baglandi)
            self->m_adet = y->adet;
        if (y->alindi) {
            self->Label1->setText(y->baslik);
            self->cxImage1->setResim(y->resim);
            self->arama = y->arama;
        }
        // Example: with picture 3 shown, a failed step to 4 sets m_sirasi back to 3, so the
        // counter keeps showing 3.
        if (y->alindi)
            self->m_gosterilen = y->sira;
        else if (self->m_gosterilen > 0)
            self->m_sirasi = self->m_gosterilen;   // the picture shown keeps its number
        // The counter is left as it is when the connection failed and no picture has been shown
        // yet.
        if (y->baglandi || self->m_gosterilen > 0)
            self->sayacYaz();
        self->Button1->setEnabled(true);
        self->Button2->setEnabled(true);
        self->gifstokara->hide();
        self->m_yukleniyor = false;
        emit self->resimYuklendi();
    });
}

void Tacilisreklam::sayacYaz()
{
    // Writes the position and the count, for example "2 / 5".
    Label2->setText(QString::number(m_sirasi) + QStringLiteral(" / ") + QString::number(m_adet));
}

void Tacilisreklam::Button1Click()
{
    if (m_sirasi <= 1)
        return;
    --m_sirasi;
    REsimGoster(m_sirasi);
    // The new number is written at once with the count known so far; the completion may write it
    // again.
    sayacYaz();
}

void Tacilisreklam::Button2Click()
{
    if (m_sirasi >= m_adet)   // also when the server withdrew some meanwhile
        return;
    ++m_sirasi;
    REsimGoster(m_sirasi);
    sayacYaz();
}

void Tacilisreklam::Button1xxxClick()
{
    reject();
}

void Tacilisreklam::cxImage1Click()
{
    // A picture with a non-blank jump text accepts the dialog, which leads to the jump; without
    // one, the click only closes it.
    if (!arama.trimmed().isEmpty())
        accept();
    else
        reject();
}

bool Tacilisreklam::FormKeyDown(int tus)
{
    if (tus == Qt::Key_Left) {
        if (!m_yukleniyor)
            Button1Click();
        return true;
    }
    if (tus == Qt::Key_Right) {
        if (!m_yukleniyor)
            Button2Click();
        return true;
    }
    // Every key except Left and Right closes the dialog, and every key is consumed.
    reject();
    return true;
}

bool Tacilisreklam::eventFilter(QObject *nesne, QEvent *olay)
{
    // Only key presses aimed at a widget inside this visible dialog are taken; keys meant for
    // other windows pass on.
    if (olay->type() == QEvent::KeyPress && isVisible()) {
        auto *w = qobject_cast<QWidget *>(nesne);
        if (w && w->window() == this)
            return FormKeyDown(static_cast<QKeyEvent *>(olay)->key());
    }
    return QDialog::eventFilter(nesne, olay);
}

Tacilisreklam *AcilisReklamGoster(AnaPencereBaglami &ana, int acilisadet, bool &goruldu,
                                  const SayfaAcikMi &sayfaAcikMi)
{
    // Nothing opens when the advertisements were already seen or the count is zero; the flag is
    // set before the dialog is made, so a second call opens nothing.
    if (goruldu || acilisadet == 0)
        return nullptr;
    goruldu = true;
    auto *pencere = new Tacilisreklam(ana.pencere());
    pencere->setWindowModality(Qt::ApplicationModal);
    AnaPencereBaglami *baglam = &ana;
    // The jump text is copied before deleteLater, and the jump is applied only for Accepted, which
    // only a click on a picture with a jump text produces.
    QObject::connect(pencere, &QDialog::finished, pencere,
                     [pencere, baglam, sayfaAcikMi](int sonuc) {
                         const QString arama = pencere->arama;
                         pencere->deleteLater();
                         if (sonuc == QDialog::Accepted)
                             atlamaUygula(*baglam, arama, sayfaAcikMi);
                     });
    // Ac starts the first load before show, so the busy sign is already running when the dialog
    // appears.
    pencere->Ac(ana.bagc(), ana.sbilgi());
    pencere->show();
    return pencere;
}

} // namespace orvan
