/*
 * The login dialog fills in the remembered login, and on Giriş fetches the outside address in a
 * background task. It then connects and fetches the session record on a clone of the main
 * connection in a second task. girisSonucu takes the outcome on the UI thread, runs the update,
 * request-form and customer-selection hand-offs, saves the login and accepts. m_denemede keeps one
 * attempt running at a time.
 */
#include "girisformu.h"

#include "adresler.h"
#include "ayardosyasi.h"
#include "girisdevirleri.h"
#include "hatirlanangiris.h"
#include "machineidentity.h"
#include "mesajkutusu.h"
#include "processend.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/buildsettings.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "server/sessioncredentials.h"
#include "theme.h"
#include "uygulamabasligi.h"
#include "widgets/busyindicator.h"
#include "widgets/buyukharfedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace orvan {

namespace {

// The dialog is fixed at this size; the widget geometries below and the painted card are laid out
// against it.
const int pencereGenisligi = 368;
const int pencereYuksekligi = 550;

QLabel *kirmiziEtiket(const QString &metin, QWidget *parent)
{
    auto *label = new QLabel(metin, parent);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: #c62828; padding: 2px 4px; border-radius: 2px; }"));
    return label;
}

// Shows a text in a plain message box (the application title, OK) on the UI
// thread, waiting for it when called from a background task.
void duzMesajGoster(const QString &metin)
{
    // A blocking queued call made from the UI thread would wait on itself, so there the box is
    // shown directly.
    auto goster = [metin] { MesajKutusu(metin, MesajTipi::Ozel, DugmeTamam, 0, DugmeTamam); };
    if (QThread::currentThread() == qApp->thread())
        goster();
    else
        QMetaObject::invokeMethod(qApp, goster, Qt::BlockingQueuedConnection);
}

} // namespace

Tgirisform::Tgirisform(ServerConnection &bagim, TSonucBilgisi &Bilgim, QWidget *parent)
    : QDialog(parent)
    , m_bagim(bagim)
    , m_bilgim(Bilgim)
{
    setWindowTitle(uygulamaBasligi());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(pencereGenisligi, pencereYuksekligi);
    QFont font(tahomaFamily());
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);

    auto *adres = new QLabel(this);
    adres->setText(QStringLiteral("Orvan Otomotiv Yedek Parça San. ve Tic. A.Ş.\n"
                                  "Sanayi Mah. Yedek Parça Cad. No: 12\n"
                                  "Başakşehir / İstanbul\n"
                                  "Tel: 0212 555 00 00\n"
                                  "bayi@orvanotomotiv.com.tr"));
    adres->setAlignment(Qt::AlignCenter);
    QFont adresFont(arialFamily());
    adresFont.setPixelSize(15);
    adresFont.setBold(true);
    adres->setFont(adresFont);
    adres->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    auto *golge = new QGraphicsDropShadowEffect(adres);
    golge->setColor(Qt::white);
    golge->setBlurRadius(4);
    golge->setOffset(1, 1);
    adres->setGraphicsEffect(golge);
    // The address block starts below the painted card, which ends at y 140.
    adres->setGeometry(14, 150, pencereGenisligi - 28, 110);

    auto *Label1 = kirmiziEtiket(QStringLiteral(" Kullanıcı Adı:"), this);
    Label1->setGeometry(44, 276, 280, 22);
    adi = new BuyukHarfEdit(this);
    adi->setGeometry(44, 300, 280, 30);

    auto *Label2 = kirmiziEtiket(QStringLiteral(" Şifre:"), this);
    Label2->setGeometry(44, 340, 280, 22);
    sifre = new BuyukHarfEdit(this);
    sifre->setEchoMode(QLineEdit::Password);
    // "*" for every character, not the style's dot.
    sifre->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    sifre->setGeometry(44, 364, 280, 30);
    Label1->setBuddy(adi);
    Label2->setBuddy(sifre);

    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    benihatirla->setChecked(true);
    benihatirla->setGeometry(44, 402, 280, 24);
    benihatirla->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));

    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button1->setGeometry(44, 440, 118, 36);
    // Neither button is auto-default, so Enter in the two boxes is handled only by the event
    // filter, never by a button.
    Button1->setAutoDefault(false);
    mesgul = new BusyIndicator(this);
    mesgul->setGeometry(170, 444, 28, 28);
    mesgul->hide();
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setGeometry(206, 440, 118, 36);
    Button2->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);
    adi->installEventFilter(this);
    sifre->installEventFilter(this);

    // Centres the fixed-size window on its screen's available area before it is shown.
    if (QScreen *ekran = screen())
        move(ekran->availableGeometry().center() - rect().center());

    // FormCreate: the computer ID, then the last login.
    idsi = BilgisayarIDAl();
    AyarOku();
    adi->setFocus();
}

Tgirisform::~Tgirisform() = default;

void Tgirisform::paintEvent(QPaintEvent *)
{
    // The login artwork: a blue gradient with the firm's logo on a white card.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(21, 101, 192));
    g.setColorAt(0.55, QColor(100, 170, 230));
    g.setColorAt(1.0, QColor(13, 71, 161));
    p.fillRect(rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 235));
    p.setPen(Qt::NoPen);
    // At the 368 width the card spans x 24 to 344 and y 20 to 140; the logo is bounded to 288 by
    // 100 pixels to fit inside it.
    p.drawRoundedRect(QRectF(24, 20, width() - 48, 120), 10, 10);
    const QPixmap logo = appPixmap(QStringLiteral("logo"), QSize(width() - 80, 100),
                                   devicePixelRatioF());
    if (!logo.isNull()) {
        const QSizeF boyut = logo.deviceIndependentSize();
        // Centres the logo horizontally and on y 80, the card's vertical middle, using its
        // device-independent size so high-DPI screens place it the same.
        p.drawPixmap(QPointF((width() - boyut.width()) / 2, 80 - boyut.height() / 2), logo);
    }
}

void Tgirisform::AyarOku()
{
    const std::optional<GirisAyarlari> ayarlar = hatirlananGirisiOku();
    if (!ayarlar)
        return;
    benihatirla->setChecked(ayarlar->hatirla);
    if (ayarlar->hatirla) {
        adi->setText(ayarlar->isim);
        sifre->setText(ayarlar->sifre);
    }
}

void Tgirisform::AyarKaydet()
{
    GirisAyarlari ayarlar;
    // Name and password are handed over even when the box is unchecked; the flag travels with them
    // to hatirlananGirisiYaz.
    ayarlar.hatirla = benihatirla->isChecked();
    ayarlar.isim = adi->text();
    ayarlar.sifre = sifre->text();
    hatirlananGirisiYaz(ayarlar);
}

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == adi) {
        if (adi->text().trimmed().isEmpty()) {
            bosUyarisi(QStringLiteral("Lütfen kullanıcı adını giriniz !"), adi);
        } else {
            sifre->selectAll();
            sifre->setFocus();
        }
        // Enter in either box is consumed in every case, so it never reaches the dialog's own
        // handling.
        return true;
    }
    if (watched == sifre) {
        if (sifre->text().trimmed().isEmpty())
            bosUyarisi(QStringLiteral("Lütfen kullanıcı şifresini giriniz !"), sifre);
        else if (!m_denemede)   // one attempt at a time
            Button1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::bosUyarisi(const QString &metin, BuyukHarfEdit *kutu)
{
    // The warning dialog sounds the error beep itself.
    MesajKutusu(metin, MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
    kutu->selectAll();
    kutu->setFocus();
}

void Tgirisform::Button1Click()
{
    // A second click or Enter while an attempt runs is ignored; the flag is cleared only by
    // tekrarDenenebilir or just before accept.
    if (m_denemede)
        return;
    m_denemede = true;
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    mesgul->show();

    // The address lives in a shared string that the worker writes and the continuation reads; self
    // becomes null if the dialog is destroyed meanwhile.
    auto adres = std::make_shared<QString>();
    QPointer<Tgirisform> self(this);
    Async([adres] { *adres = DisIpAl(); })->Await([self, adres] {
        if (!self)
            return;
        // Button1 stays disabled under this caption until tekrarDenenebilir enables it.
        self->Button1->setText(QStringLiteral("Giriş!"));
        self->mesgul->hide();
        self->Devamet(*adres);
    });
}

void Tgirisform::Devamet(const QString &adres)
{
    // The address fetched in Button1Click goes into the record before the server step, which
    // writes it again after the record is copied.
    m_bilgim.setDisip(adres);
    m_bagim.setHostName(appServerHost());
    // The typed name and password go with BuyukGetir; the connection and its
    // clones keep them, and the token of the answer, for this run.
    m_bagim.credentials()->setLogin(adi->text(), sifre->text(), idsi);

    auto basarili = std::make_shared<bool>(false);
    auto guvenlikHatasi = std::make_shared<QString>();
    // The clone is taken after host and login are set on the main connection, and is shared into
    // the task so it lives as long as the work.
    std::shared_ptr<ServerConnection> klon(m_bagim.clone());
    TSonucBilgisi *bilgim = &m_bilgim;
    const QString id = idsi;
    QPointer<Tgirisform> self(this);
    mesgul->show();
    // BaglanVeGetir: the server step, on a clone of the main connection. The shared
    // record is written here while the UI thread waits in this window's loop.
    Async([klon, bilgim, id, basarili, guvenlikHatasi] {
        // On a failed connection the clone's security failure text is kept for the message; it
        // stays empty for every other failure.
        if (!Baglan(*klon, false)) {
            *guvenlikHatasi = klon->securityFailure();
            return;
        }
        try {
            TServerMethods1Client proxy(*klon);
            TSonucBilgisi *kayit = proxy.BuyukGetir(id);
            // No record from the server ends the attempt as failed, with the generic connection
            // message.
            if (!kayit) {
                klon->close();
                return;
            }
            bilgim->Kopyala(*kayit);
        } catch (const std::exception &e) {
            // The exception's text is shown while the worker waits; the attempt then fails too, so
            // the generic message follows it.
            klon->close();
            duzMesajGoster(QString::fromUtf8(e.what()));
            return;
        }
        klon->close();
        // The machine's name, user, addresses and ID are written after Kopyala, so these are the
        // values the record keeps.
        bilgim->setBilgiSayarAdi(BilgisayarAdiAl());
        bilgim->setBilgisayarKullanici(KullaniciAdiAl());
        bilgim->setIcip(IcIpAl());
        bilgim->setBILGISAYARID(BilgisayarIDAl());
        bilgim->setDisip(DisIpAl());
        *basarili = true;
    })->Await([self, basarili, guvenlikHatasi] {
        // Both shared values are read only here on the UI thread, after the worker has finished
        // writing them.
        if (self)
            self->girisSonucu(*basarili, *guvenlikHatasi);
    });
}

// Reopens the dialog for another attempt: the flag cleared, the button enabled, the name selected
// for retyping, and denemeBitti emitted.
void Tgirisform::tekrarDenenebilir()
{
    m_denemede = false;
    Button1->setEnabled(true);
    adi->selectAll();
    adi->setFocus();
    emit denemeBitti();
}

void Tgirisform::girisSonucu(bool basarili, const QString &guvenlikHatasi)
{
    mesgul->hide();
    if (!basarili) {
        // A server that could not be verified is named with the reason.
        MesajKutusu(guvenlikHatasi.isEmpty() ? QStringLiteral("Bağlantı Kurulamadı !")
                                             : guvenlikHatasi,
                    MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
        tekrarDenenebilir();
        return;
    }
    GirisDevirleri &devirler = girisDevirleri();
    // A server version other than istemciSurumu opens the update download; the login continues
    // once it returns.
    if (m_bilgim.Version() != istemciSurumu)
        devirler.guncellemeIndir(this, m_bilgim.Version(), m_bagim);
    // When the record's Varmi is false, the request form opens for this computer's ID, then the
    // process ends.
    if (!m_bilgim.Varmi()) {
        devirler.istekFormuAc(this, istekFormuAdresi(webSunucuTabani(), BilgisayarIDAl()));
        surecBitir();
        return;
    }
    // Only a typed name and password equal to the record's ADI and SIFRE pass; the login is saved
    // before the AKTIF check.
    if (adi->text() == m_bilgim.ADI() && sifre->text() == m_bilgim.SIFRE()) {
        AyarKaydet();
        if (m_bilgim.AKTIF() == 1) {
            const int tip = m_bilgim.MusteriTipi();
            // Customer types 1 and 2 must choose a customer; a false answer from that window ends
            // the process instead of returning here.
            if ((tip == 1 || tip == 2) && !devirler.cariSecimiAc(this, m_bagim, m_bilgim)) {
                surecBitir();
                return;
            }
            m_denemede = false;
            accept();
            return;
        }
    }
    // Wrong credentials and an account whose AKTIF is not 1 both get this warning and a retry.
    MesajKutusu(QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"),
                MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
    tekrarDenenebilir();
}

void Tgirisform::Button2Click()
{
    // Vazgeç ends the process at once rather than rejecting the dialog.
    surecBitir();
}

void Tgirisform::reject()
{
    // Closing the window is not a login: the caller ends the process.
    QDialog::reject();
}

} // namespace orvan
