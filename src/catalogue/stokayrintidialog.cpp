/*
 * Builds and runs the "Sepete Ekle" dialog: a header of five caption/value labels, a stock
 * picture, and quantity, price and amount boxes with confirm and cancel buttons. Changes to the
 * quantity text or value, showing, reactivation and key releases in the amount boxes all run
 * SatirHesapla, which feeds orvan::SatirHesapla and writes the amounts back. Confirming goes
 * through degerleriOku, which checks the quantity and any typed price before the dialog closes.
 * The picture starts as a drawn placeholder and is fetched at most once, when the dialog is shown.
 * goster runs a process-wide replacement function in place of exec when one has been set.
 */
#include "stokayrintidialog.h"

#include "app/moneyformat.h"
#include "app/sayialani.h"
#include "app/typednumber.h"
#include "app/theme.h"
#include "stokresmi.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace orvan {

// The stock picture, centred and scaled proportionally into the space it has.
class ResimAlani : public QWidget
{
public:
    // The minimum size keeps some picture visible; the widget is added with stretch 1, so it takes
    // the height left between the header and the bottom frame.
    explicit ResimAlani(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumSize(120, 120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setResim(const QImage &resim)
    {
        m_resim = resim;
        update();
    }
    const QImage &resim() const { return m_resim; }

protected:
    // Example: a 320×240 picture in a 538×300 area scales to 400×300 and is centred.
    // KeepAspectRatio enlarges as well as shrinks, and the logical size is used so a high-density
    // picture is not drawn twice as large.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (m_resim.isNull())
            return;
        const QRect alan = rect().adjusted(6, 6, -6, -6);
        QSize boy = m_resim.deviceIndependentSize().toSize();
        boy.scale(alan.size(), Qt::KeepAspectRatio);
        QRect hedef(QPoint(), boy);
        hedef.moveCenter(alan.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(hedef, m_resim);
    }

private:
    QImage m_resim;
};

namespace {

// One function-local static shared by every dialog; it stays empty until setYanitlayici is called,
// and while it is empty goster runs exec.
Tstokayarinti::Yanitlayici &yanitlayici()
{
    static Tstokayarinti::Yanitlayici y;
    return y;
}

// The spin box's range and the bounds degerleriOku enforces; setAdet may raise the box's maximum
// above enCokAdet, but confirming still refuses it.
constexpr int enAzAdet = 1;
constexpr int enCokAdet = 10000;

QFont pikselYazi(const QString &aile, int piksel, bool kalin = false)
{
    QFont f(aile);
    f.setPixelSize(piksel);
    f.setBold(kalin);
    return f;
}

// Read-only by default; only the unit price box can be made editable, through
// setFiyatDuzenlenebilir. Each box starts with the money text of 0.
QLineEdit *tutarKutusu(QWidget *parent)
{
    auto *kutu = new QLineEdit(parent);
    kutu->setReadOnly(true);
    kutu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kutu->setFont(pikselYazi(tahomaFamily(), 20));
    kutu->setMinimumHeight(32);
    kutu->setText(paraMetni(0));
    return kutu;
}

// Accepts both the main Return key and the keypad Enter.
bool enterMi(QEvent *olay)
{
    if (olay->type() != QEvent::KeyPress)
        return false;
    const int tus = static_cast<QKeyEvent *>(olay)->key();
    return tus == Qt::Key_Return || tus == Qt::Key_Enter;
}

} // namespace

QImage stokResmiYerTutucu(qreal ekranOrani)
{
    // Drawn with as many pixels as the screen shows, so that it stays sharp on a
    // high-density screen.
    const qreal oran = ekranOrani > 0 ? ekranOrani : 1.0;
    // Example: ratio 2 gives 640×480 pixels; with the device pixel ratio set, all drawing below
    // uses 320×240 logical coordinates.
    QImage resim(QSize(320, 240) * oran, QImage::Format_ARGB32_Premultiplied);
    resim.setDevicePixelRatio(oran);
    resim.fill(QColor(244, 249, 255));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 214, 230), 2, Qt::DashLine));
    p.drawRoundedRect(QRectF(8, 8, 304, 224), 10, 10);
    const QPixmap kamera = appPixmap(QStringLiteral("resim"), QSize(72, 72), oran);
    if (!kamera.isNull()) {
        p.setOpacity(0.45);
        // 124 + 72/2 = 160, so the 72-pixel icon sits horizontally centred in the 320-wide image.
        // The icon is skipped if it cannot be loaded.
        p.drawPixmap(124, 60, kamera);
        p.setOpacity(1);
    }
    p.setPen(QColor(120, 132, 148));
    p.setFont(pikselYazi(tahomaFamily(), 15));
    p.drawText(QRect(0, 150, 320, 30), Qt::AlignCenter, QStringLiteral("Resim yok"));
    p.end();
    return resim;
}

Tstokayarinti::Tstokayarinti(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setFixedSize(550, 631);
    setModal(true);

    auto *ana = new QVBoxLayout(this);
    ana->setContentsMargins(0, 0, 0, 0);
    ana->setSpacing(0);

    // Header: five caption and value pairs.
    auto *ust = new QFrame(this);
    ust->setObjectName(QStringLiteral("stokayrintiUst"));
    ust->setFixedHeight(97);
    ust->setStyleSheet(QStringLiteral(
        "#stokayrintiUst { background: #f4f8fc; border-bottom: 1px solid #d5e1ee; }"));
    auto *ustDuzen = new QGridLayout(ust);
    ustDuzen->setContentsMargins(14, 6, 14, 6);
    ustDuzen->setHorizontalSpacing(10);
    ustDuzen->setVerticalSpacing(1);
    const QFont baslikYazi = pikselYazi(tahomaFamily(), 11, true);
    const QFont degerYazi = pikselYazi(tahomaFamily(), 11);
    const QString renk = QStringLiteral("color: rgb(67, 76, 88);");
    // Puts the bold caption in column 0 and the value in column 1, and names the value label so
    // baslikEtiketi can find it; returns the value label for the member pointer.
    auto satirEkle = [&](int satir, const QString &baslik, const QString &ad) {
        auto *b = new QLabel(baslik, ust);
        b->setFont(baslikYazi);
        b->setStyleSheet(renk);
        auto *d = new QLabel(ust);
        d->setObjectName(ad);
        d->setFont(degerYazi);
        d->setStyleSheet(renk);
        d->setTextInteractionFlags(Qt::TextSelectableByMouse);
        d->setTextFormat(Qt::PlainText);   // server text, shown as it stands
        ustDuzen->addWidget(b, satir, 0, Qt::AlignLeft | Qt::AlignVCenter);
        ustDuzen->addWidget(d, satir, 1);
        return d;
    };
    m_barkod = satirEkle(0, QStringLiteral("Barkod:"), QStringLiteral("barkod"));
    m_adi = satirEkle(1, QStringLiteral("Açıklama:"), QStringLiteral("adi"));
    m_finishkod = satirEkle(2, QStringLiteral("Finish Kod:"), QStringLiteral("finishkod"));
    m_marka = satirEkle(3, QStringLiteral("Marka:"), QStringLiteral("marka"));
    m_model = satirEkle(4, QStringLiteral("Model:"), QStringLiteral("model"));
    ustDuzen->setColumnStretch(1, 1);
    ana->addWidget(ust);

    m_resim = new ResimAlani(this);
    // Stays until resimYaz receives a non-null picture.
    m_resim->setResim(stokResmiYerTutucu(devicePixelRatioF()));
    ana->addWidget(m_resim, 1);

    // Quantity, price and amounts, with the two buttons on the right.
    auto *alt = new QFrame(this);
    alt->setObjectName(QStringLiteral("stokayrintiAlt"));
    alt->setFixedHeight(190);
    alt->setStyleSheet(QStringLiteral(
        "#stokayrintiAlt { background: #f4f8fc; border-top: 1px solid #d5e1ee; }"));
    auto *altDuzen = new QHBoxLayout(alt);
    altDuzen->setContentsMargins(14, 6, 14, 6);
    altDuzen->setSpacing(16);
    auto *kutular = new QGridLayout;
    kutular->setHorizontalSpacing(10);
    kutular->setVerticalSpacing(4);
    const QFont etiketYazi = pikselYazi(tahomaFamily(), 15, true);
    auto etiket = [&](const QString &metin) {
        auto *e = new QLabel(metin, alt);
        e->setFont(etiketYazi);
        e->setTextFormat(Qt::PlainText);   // the discount label carries server text
        e->setStyleSheet(renk);
        return e;
    };

    m_adet = new QSpinBox(alt);
    m_adet->setObjectName(QStringLiteral("adet"));
    m_adet->setRange(enAzAdet, enCokAdet);
    m_adet->setValue(1);
    m_adet->setFont(pikselYazi(tahomaFamily(), 20));
    m_adet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_adet->setMinimumHeight(32);
    m_adet->setStyleSheet(QStringLiteral("QSpinBox { background: rgb(246, 249, 251); }"));
    m_birimfiyat = tutarKutusu(alt);
    m_birimfiyat->setObjectName(QStringLiteral("birimfiyat"));
    m_indtutar = tutarKutusu(alt);
    m_kdvdahiltutar = tutarKutusu(alt);
    m_geneltutar = tutarKutusu(alt);
    // Both start with the default captions until etiketleriYaz sets them.
    m_fiyatEtiketi = etiket(orvan::fiyatEtiketi());
    m_indirimoran = etiket(bosIndirimEtiketi());

    // Each label is its field's buddy: a screen reader says the field by it.
    const std::pair<QLabel *, QWidget *> satirlar[] = {
        {etiket(QStringLiteral("Adet:")), m_adet},
        {m_fiyatEtiketi, m_birimfiyat},
        {m_indirimoran, m_indtutar},
        {etiket(QStringLiteral("KDV Dahil:")), m_kdvdahiltutar},
        {etiket(QStringLiteral("Tutar:")), m_geneltutar}};
    int satir = 0;
    for (const auto &s : satirlar) {
        s.first->setBuddy(s.second);
        kutular->addWidget(s.first, satir, 0);
        kutular->addWidget(s.second, satir++, 1);
    }
    kutular->setColumnStretch(1, 1);
    kutular->setColumnMinimumWidth(1, 170);
    altDuzen->addLayout(kutular, 1);

    auto *dugmeler = new QVBoxLayout;
    dugmeler->setSpacing(10);
    m_onay = new QPushButton(QStringLiteral("Sipariş ekle"), alt);
    m_vazgec = new QPushButton(QStringLiteral("Vazgeç"), alt);
    // No button is a default or auto-default button, so Enter is left to eventFilter: in the
    // quantity box it confirms through the checks, and in the price box it does nothing.
    for (QPushButton *d : {m_onay, m_vazgec}) {
        d->setAutoDefault(false);
        d->setDefault(false);
        d->setMinimumSize(130, 52);
        d->setFont(pikselYazi(tahomaFamily(), 15, true));
    }
    m_onay->setIcon(appIcon(QStringLiteral("tab-sepet")));
    m_onay->setIconSize(QSize(22, 22));
    dugmeler->addStretch();
    dugmeler->addWidget(m_onay);
    dugmeler->addWidget(m_vazgec);
    dugmeler->addStretch();
    altDuzen->addLayout(dugmeler);
    ana->addWidget(alt);

    // QDialog::accept is virtual, so this connection reaches the override below and the checks
    // run.
    connect(m_onay, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_vazgec, &QPushButton::clicked, this, &QDialog::reject);
    // The amounts follow every text of the box, also one the box does not take as
    // a value: they are computed from the reading that is sent, and show nothing
    // for a quantity that would not be sent.
    connect(m_adet->findChild<QLineEdit *>(), &QLineEdit::textChanged, this,
            &Tstokayarinti::SatirHesapla);
    // A value set by the program (an existing line's quantity) changes the text
    // with the box's signals blocked: its change of value is followed too.
    connect(m_adet, &QSpinBox::valueChanged, this, &Tstokayarinti::SatirHesapla);
    // The box shows the price with two decimals; the exact price stays in force
    // until the user types a price of their own.
    connect(m_birimfiyat, &QLineEdit::textEdited, this,
            [this](const QString &metin) {
                m_fiyat = fiyatMetniDegeri(metin);
                m_fiyatYazildi = true;
            });
    // Key presses reach the spin box's inner line edit, so the filter is installed on both.
    m_adet->installEventFilter(this);
    m_adet->findChild<QLineEdit *>()->installEventFilter(this);
    for (QLineEdit *kutu : {m_birimfiyat, m_indtutar, m_kdvdahiltutar, m_geneltutar})
        kutu->installEventFilter(this);
    setTabOrder(m_adet, m_birimfiyat);
    m_adet->setFocus();
}

Tstokayarinti::~Tstokayarinti() = default;

void Tstokayarinti::basliklariYaz(const QString &barkod, const QString &adi,
                                  const QString &finishkod, const QString &marka,
                                  const QString &model)
{
    m_barkod->setText(barkod);
    m_adi->setText(adi);
    m_finishkod->setText(finishkod);
    m_marka->setText(marka);
    m_model->setText(model);
}

// Looks up one of the five value labels by name ("barkod", "adi", "finishkod", "marka", "model");
// any other name gives nullptr.
QLabel *Tstokayarinti::baslikEtiketi(const QString &alan) const
{
    return findChild<QLabel *>(alan);
}

void Tstokayarinti::etiketleriYaz(const IndirimEtiketleri &etiketler)
{
    m_indirimoran->setText(etiketler.indirim);
    m_fiyatEtiketi->setText(etiketler.fiyat);
}

// Keeps the exact price while the box shows two decimals; clearing the typed flag makes
// degerleriOku keep this exact value instead of re-reading the box.
void Tstokayarinti::setBirimFiyat(double fiyat)
{
    m_fiyat = fiyat;
    m_fiyatYazildi = false;
    m_birimfiyat->setText(paraMetni(fiyat));
    SatirHesapla();
}

void Tstokayarinti::setFiyatDuzenlenebilir(bool duzenlenebilir)
{
    // A white background marks the box as editable; clearing the style sheet restores the
    // read-only look.
    m_birimfiyat->setReadOnly(!duzenlenebilir);
    m_birimfiyat->setStyleSheet(duzenlenebilir ? QStringLiteral("background: white;")
                                               : QString());
}

void Tstokayarinti::setAdet(int adet)
{
    // A line above the window's maximum is shown as it is, never cut: the box
    // makes room for it, and confirming it unchanged is refused (degerleriOku).
    m_adet->setMaximum(qMax(enCokAdet, adet));
    // Quantities below 1 are shown as 1. Example: 15000 raises the maximum to 15000 and shows it,
    // and degerleriOku then refuses it as above 10000.
    m_adet->setValue(qMax(enAzAdet, adet));
}

// Returns the price set by setBirimFiyat, or the last reading of a typed price (0 if that text was
// unreadable) once the user has typed.
double Tstokayarinti::birimFiyat() const
{
    return m_fiyat;
}

// An unreadable text counts as 0, so while a price is being typed the amounts follow a price of 0
// rather than the previous one.
double fiyatMetniDegeri(const QString &metin)
{
    const TypedNumber okunan = readTypedNumber(metin, TypedNumberKind::Amount);
    return okunan.ok ? okunan.value : 0.0;
}

// Falls back to the spin box's value when its text cannot be read.
double Tstokayarinti::gonderilecekAdet() const
{
    const TypedNumber okunan = readTypedNumber(m_adet->cleanText(), TypedNumberKind::Quantity);
    return okunan.ok ? okunan.value : double(m_adet->value());
}

// Checks run in order: the quantity is read, then kept within 1..enCokAdet, then the price is
// checked. The price box is read only if the user typed in it and it is editable. The first
// failure returns the result of sayiyiGeriCevir with that field and its message.
bool Tstokayarinti::degerleriOku()
{
    const TypedNumber adet = readTypedNumber(m_adet->cleanText(), TypedNumberKind::Quantity);
    if (!adet.ok)
        return sayiyiGeriCevir(m_adet, QStringLiteral("Adet: ") + adet.message);
    if (adet.value < 1)
        return sayiyiGeriCevir(m_adet, QStringLiteral("Adet en az 1 olmalı."));
    if (adet.value > enCokAdet)
        return sayiyiGeriCevir(m_adet, QStringLiteral("Adet en çok %1 olabilir.")
                                           .arg(QLocale().toString(enCokAdet)));
    if (m_fiyatYazildi && !m_birimfiyat->isReadOnly()) {
        const TypedNumber fiyat = readTypedNumber(m_birimfiyat->text(), TypedNumberKind::Amount);
        if (!fiyat.ok)
            return sayiyiGeriCevir(m_birimfiyat, QStringLiteral("Fiyat: ") + fiyat.message);
        if (fiyat.value < 0)
            return sayiyiGeriCevir(m_birimfiyat, QStringLiteral("Fiyat eksi olamaz."));
        m_fiyat = fiyat.value;
    }
    return true;
}

void Tstokayarinti::accept()
{
    // If a check fails the dialog stays open.
    if (degerleriOku())
        QDialog::accept();
}

void Tstokayarinti::SatirHesapla()
{
    // adetDegeri gives 0 for an unreadable quantity, so every amount then shows 0. ind1..ind4 and
    // kdvoran are the rates held on the dialog.
    const int q = adetDegeri(m_adet->cleanText());
    m_tutarlar = orvan::SatirHesapla(birimFiyat(), q, {ind1, ind2, ind3, ind4}, kdvoran);
    tutarlariYaz();
}

// The unit price box is not rewritten here, so text the user is typing there is never overwritten.
void Tstokayarinti::tutarlariYaz()
{
    m_indtutar->setText(paraMetni(m_tutarlar.indtutar));
    m_kdvdahiltutar->setText(paraMetni(m_tutarlar.kdvdahiltutar));
    m_geneltutar->setText(paraMetni(m_tutarlar.geneltutar));
}

void Tstokayarinti::resimYaz(const QImage &resim)
{
    // A null picture, such as a failed fetch, keeps whatever is shown now; m_yerTutucu stays
    // unchanged and no signal is sent.
    if (resim.isNull())
        return;
    m_resim->setResim(resim);
    m_yerTutucu = false;
    emit resimDegisti();
}

QImage Tstokayarinti::resim() const
{
    return m_resim->resim();
}

void Tstokayarinti::ResimGoster()
{
    // The new and campaign variants load their picture through the server
    // before the dialog opens and leave the stock number at 0: no stock has
    // number 0, so nothing is asked of the web server for them.
    if (m_resimIstendi || _stokno <= 0)
        return;
    // Set before the request so that a second show or call cannot ask again, even before the
    // answer arrives.
    m_resimIstendi = true;
    stokResminiGetir(_stokno, this, [this](const QImage &resim) { resimYaz(resim); });
}

int Tstokayarinti::goster()
{
    // A set replacement function is run instead of the modal loop, and its result is returned.
    if (yanitlayici())
        return yanitlayici()(*this);
    return exec();
}

void Tstokayarinti::setYanitlayici(Yanitlayici y)
{
    yanitlayici() = std::move(y);
}

void Tstokayarinti::showEvent(QShowEvent *olay)
{
    QDialog::showEvent(olay);
    // Amounts are computed again because the price, rates or quantity may have been set after
    // construction. Selecting all the quantity text lets the first keystroke replace it.
    SatirHesapla();
    ResimGoster();
    m_adet->setFocus();
    m_adet->selectAll();
}

void Tstokayarinti::changeEvent(QEvent *olay)
{
    QDialog::changeEvent(olay);
    // When the window becomes active again the amounts are recomputed and the quantity text is
    // reselected.
    if (olay->type() == QEvent::ActivationChange && isActiveWindow()) {
        SatirHesapla();
        m_adet->selectAll();
    }
}

bool Tstokayarinti::eventFilter(QObject *nesne, QEvent *olay)
{
    const bool adetKutusu = nesne == m_adet || nesne == m_adet->findChild<QLineEdit *>();
    // Enter in the quantity box confirms through accept, so the checks run; the event is consumed.
    if (adetKutusu && enterMi(olay)) {
        accept();
        return true;
    }
    // Enter in the price box is swallowed and does nothing.
    if (nesne == m_birimfiyat && enterMi(olay))
        return true;
    if (olay->type() == QEvent::KeyRelease
        && (nesne == m_birimfiyat || nesne == m_indtutar || nesne == m_kdvdahiltutar
            || nesne == m_geneltutar)) {
        SatirHesapla();
    }
    return QDialog::eventFilter(nesne, olay);
}

} // namespace orvan
