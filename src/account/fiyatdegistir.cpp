/*
 * A tool window for editing a price and a discount rate. Each key release in either field
 * recomputes the net and VAT-inclusive preview through the free NetHesapla. Leaving a field
 * rewrites it in the money format when it can be read. OK goes through accept, which closes the
 * dialog only when degerleriOku finds both fields readable and the price not below 0. Cancel
 * closes it with no check.
 */
#include "account/fiyatdegistir.h"

#include "account/bakiyekurallari.h"
#include "app/sayialani.h"
#include "app/typednumber.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvan {

Tfiyatdegistir::Tfiyatdegistir(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setSizeGripEnabled(true);
    auto *duzen = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    _fiyat = new QLineEdit(this);
    _iskonto = new QLineEdit(this);
    _fiyat->setAlignment(Qt::AlignRight);
    _iskonto->setAlignment(Qt::AlignRight);
    LBLNET = new QLabel(this);
    LABELKDV = new QLabel(this);
    form->addRow(QStringLiteral("Fiyat:"), _fiyat);
    form->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    form->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    duzen->addLayout(form);

    auto *dugmeler = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Değiştir"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    dugmeler->addStretch();
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    duzen->addLayout(dugmeler);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Both fields send their events to this dialog's eventFilter, where key releases refresh the
    // preview.
    for (QLineEdit *alan : {_fiyat, _iskonto}) {
        alan->installEventFilter(this);
        // The fields show their money format again once the user leaves them;
        // a text that cannot be read stays as typed, to be mended.
        connect(alan, &QLineEdit::editingFinished, this, [this, alan] {
            // The field's own getter does the rewrite. The rate field therefore comes back bounded
            // by indirimOraniSiniri, while the price is shown as read.
            if (readTypedNumber(alan->text(), TypedNumberKind::Amount).ok)
                alan->setText(paraAlaniMetni(alan == _fiyat ? fiyat() : iskonto()));
        });
    }
}

void Tfiyatdegistir::setFiyat(double deger)
{
    _fiyat->setText(paraAlaniMetni(deger));
}

void Tfiyatdegistir::setIskonto(double oran)
{
    // The rate is put through the same bound that iskonto() uses, so the field never starts
    // outside it.
    _iskonto->setText(paraAlaniMetni(indirimOraniSiniri(oran)));
}

double Tfiyatdegistir::fiyat() const
{
    const TypedNumber okunan = readTypedNumber(_fiyat->text(), TypedNumberKind::Amount);
    // An unreadable price counts as 0, so the preview of a half-typed number shows the figures for
    // 0.
    return okunan.ok ? okunan.value : 0;
}

double Tfiyatdegistir::iskonto() const
{
    const TypedNumber okunan = readTypedNumber(_iskonto->text(), TypedNumberKind::Rate);
    return okunan.ok ? indirimOraniSiniri(okunan.value) : 0;
}

bool Tfiyatdegistir::degerleriOku()
{
    const TypedNumber fiyatOkunan = readTypedNumber(_fiyat->text(), TypedNumberKind::Amount);
    // The price is checked before the rate, so when both fields are wrong only the price's message
    // is shown and its field gets the focus.
    if (!fiyatOkunan.ok)
        return sayiyiGeriCevir(_fiyat, QStringLiteral("Fiyat: ") + fiyatOkunan.message);
    if (fiyatOkunan.value < 0)
        return sayiyiGeriCevir(_fiyat, QStringLiteral("Fiyat eksi olamaz."));
    const TypedNumber oranOkunan = readTypedNumber(_iskonto->text(), TypedNumberKind::Rate);
    // The rate is only checked for being readable. Its bound is applied later by iskonto().
    if (!oranOkunan.ok)
        return sayiyiGeriCevir(_iskonto, QStringLiteral("İndirim Oranı: ") + oranOkunan.message);
    return true;
}

void Tfiyatdegistir::accept()
{
    // Button1 and the Enter key both reach this override, so an invalid value keeps the dialog
    // open.
    if (degerleriOku())
        QDialog::accept();
}

void Tfiyatdegistir::NetHesapla()
{
    // The orvan:: qualifier makes this call reach the free function that takes the price and the
    // rate, not this member of the same name.
    const FiyatOnizlemesi onizleme = orvan::NetHesapla(fiyat(), iskonto());
    LBLNET->setText(onizleme.netMetni);
    LABELKDV->setText(onizleme.kdvDahilMetni);
}

bool Tfiyatdegistir::eventFilter(QObject *nesne, QEvent *olay)
{
    // Key release comes after the field has taken the key's text, so the preview reads the new
    // value. The event is still passed on and not consumed.
    if ((nesne == _fiyat || nesne == _iskonto) && olay->type() == QEvent::KeyRelease)
        NetHesapla();
    return QDialog::eventFilter(nesne, olay);
}

} // namespace orvan
