/*
 * Dialog for setting a new open-order balance. Read-only labels show the line's barcode,
 * description, codes and quantities, and a spin box holds the new balance, limited to 1 to 1000.
 * Both the "Değiştir" button and Enter in the spin box go through accept, which closes the dialog
 * only when bakiyeyiOku reads the typed text as a number within the spin box range. The caller
 * fills the labels, shows the dialog, and reads adet's value after it is accepted.
 */
#include "account/bakiyedegistir.h"

#include "app/sayialani.h"
#include "app/typednumber.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvan {

namespace {

QLabel *deger(QWidget *sahip)
{
    auto *etiket = new QLabel(sahip);
    // Plain text, so values such as a barcode are never read as rich text. They can still be
    // selected with the mouse for copying.
    etiket->setTextFormat(Qt::PlainText);
    etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiket;
}

} // namespace

Tbakiyedegistir::Tbakiyedegistir(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    auto *duzen = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    barkod = deger(this);
    adi = deger(this);
    finishkod = deger(this);
    marka = deger(this);
    model = deger(this);
    alinansiparis = deger(this);
    teslimedilen = deger(this);
    elimizde = deger(this);
    eskibakiye = deger(this);
    adet = new QSpinBox(this);
    adet->setRange(1, 1000);
    adet->setValue(1);
    // The filter on the spin box is what turns Enter into a confirm (see eventFilter).
    adet->installEventFilter(this);
    form->addRow(QStringLiteral("Barkod:"), barkod);
    form->addRow(QStringLiteral("Açıklama:"), adi);
    form->addRow(QStringLiteral("Finish Kod:"), finishkod);
    form->addRow(QStringLiteral("Marka:"), marka);
    form->addRow(QStringLiteral("Model:"), model);
    form->addRow(QStringLiteral("Alınan sipariş:"), alinansiparis);
    form->addRow(QStringLiteral("Teslim Edilen:"), teslimedilen);
    form->addRow(QStringLiteral("Elimizde:"), elimizde);
    form->addRow(QStringLiteral("Eski bakiye:"), eskibakiye);
    form->addRow(QStringLiteral("Yeni bakiye:"), adet);
    duzen->addLayout(form);

    auto *dugmeler = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Değiştir"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    dugmeler->addStretch();
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    duzen->addLayout(dugmeler);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    adet->setFocus();
}

bool Tbakiyedegistir::bakiyeyiOku()
{
    // The text is read with the Quantity rules from cleanText, which drops the spin box's prefix
    // and suffix. This is stricter than the spin box's own parsing.
    const TypedNumber okunan = readTypedNumber(adet->cleanText(), TypedNumberKind::Quantity);
    QString neden = okunan.message;
    // A readable number outside the range gets its own message, which replaces any message from
    // the reader. For example, 1500 gives "… 1 ile 1000 arasında olmalı."
    if (okunan.ok && (okunan.value < adet->minimum() || okunan.value > adet->maximum())) {
        neden = QStringLiteral("Yeni bakiye %1 ile %2 arasında olmalı.")
                    .arg(adet->minimum())
                    .arg(adet->maximum());
    }
    if (okunan.ok && neden.isEmpty()) {
        // interpretText commits the typed text to the spin box value, so value() matches what was
        // typed once this returns true.
        adet->interpretText();
        return true;
    }
    // The result here is whatever sayiyiGeriCevir returns for the spin box and the reason.
    return sayiyiGeriCevir(adet, neden);
}

void Tbakiyedegistir::accept()
{
    // A rejected read leaves the dialog open.
    if (bakiyeyiOku())
        QDialog::accept();
}

bool Tbakiyedegistir::eventFilter(QObject *nesne, QEvent *olay)
{
    // adetKeyDown: Enter is swallowed; a balance above 0 closes with OK.
    if (nesne == adet && olay->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(olay)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            if (bakiyeyiOku() && adet->value() > 0)
                accept();
            // Enter is consumed whether or not the read succeeds, so it never reaches the spin box
            // or the dialog's own key handling.
            return true;
        }
    }
    return QDialog::eventFilter(nesne, olay);
}

} // namespace orvan
