/*
 * Builds and runs Turkish message dialogs around one table, kDugmeler, which ties each button flag
 * to a Qt standard button, a label and a result code. The name lookups, the dialog builder and the
 * result reader all go through that table. MesajKutusu plays the type's sound, then either hands
 * the request to the responder set by setMesajKutusuResponder or shows a QMessageBox and maps the
 * clicked button back through the table. The responder and the sound function share one mutex.
 */
#include "app/mesajkutusu.h"
#include "app/uygulamabasligi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>

namespace orvan {

namespace {

// Set on the box itself, so the text and the buttons both use this point size.
const int kMesajFontBoyu = 15;

struct DugmeBilgisi
{
    MesajDugmesi dugme;
    QMessageBox::StandardButton standart;
    const char *metin;      // UTF-8
    // What MesajKutusu returns when this button is clicked.
    int sonuc;
};

// In the order the buttons appear in the dialog.
const DugmeBilgisi kDugmeler[] = {
    {DugmeEvet, QMessageBox::Yes, "Evet", SonucEvet},
    {DugmeHayir, QMessageBox::No, "Hayır", SonucHayir},
    {DugmeTamam, QMessageBox::Ok, "Tamam", SonucTamam},
    {DugmeVazgec, QMessageBox::Cancel, "Vazgeç", SonucVazgec},
    {DugmeIptal, QMessageBox::Abort, "İptal", SonucIptal},
    {DugmeTekrar, QMessageBox::Retry, "Tekrar", SonucTekrar},
    {DugmeAtla, QMessageBox::Ignore, "Atla", SonucAtla},
    {DugmeTumuneEvet, QMessageBox::YesToAll, "Tümüne Evet", SonucTumuneEvet},
    {DugmeTumuneHayir, QMessageBox::NoToAll, "Tümüne Hayır", SonucTumuneHayir},
    {DugmeYardim, QMessageBox::Help, "Yardım", SonucYok},
};

const DugmeBilgisi *bilgi(MesajDugmesi dugme)
{
    for (const DugmeBilgisi &b : kDugmeler) {
        if (b.dugme == dugme)
            return &b;
    }
    return nullptr;
}

QMutex responderMutex;
MesajKutusuResponder currentResponder;

MesajSesi &mesajSesiFonksiyonu()
{
    static MesajSesi ses;
    return ses;
}

// Returns a copy taken under the lock, so the caller runs it after unlocking; with none set, the
// system beep.
MesajSesi mesajSesi()
{
    QMutexLocker lock(&responderMutex);
    if (mesajSesiFonksiyonu())
        return mesajSesiFonksiyonu();
    return [](MesajTipi) { QApplication::beep(); };
}

MesajKutusuResponder responder()
{
    QMutexLocker lock(&responderMutex);
    return currentResponder;
}

} // namespace

QString mesajBasligi(MesajTipi tip)
{
    switch (tip) {
    case MesajTipi::Uyari:
        return QStringLiteral("Uyarı");
    case MesajTipi::Hata:
        return QStringLiteral("Hata");
    case MesajTipi::Bilgi:
        return QStringLiteral("Bilgi");
    case MesajTipi::Soru:
        return QStringLiteral("Soru");
    case MesajTipi::Ozel:
        break;
    }
    // Ozel falls through to the application's title, and so does any value outside the enum.
    return uygulamaBasligi();
}

QString dugmeMetni(MesajDugmesi dugme)
{
    const DugmeBilgisi *b = bilgi(dugme);
    return b ? QString::fromUtf8(b->metin) : QString();
}

int dugmeSonucu(MesajDugmesi dugme)
{
    const DugmeBilgisi *b = bilgi(dugme);
    return b ? b->sonuc : SonucYok;
}

std::unique_ptr<QMessageBox> mesajKutusuHazirla(const MesajKutusuIstek &istek,
                                                QWidget *owner)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(mesajBasligi(istek.tip));
    box->setText(istek.metin);
    box->setTextFormat(Qt::PlainText);
    switch (istek.tip) {
    case MesajTipi::Uyari:
        box->setIcon(QMessageBox::Warning);
        break;
    case MesajTipi::Hata:
        box->setIcon(QMessageBox::Critical);
        break;
    case MesajTipi::Bilgi:
        box->setIcon(QMessageBox::Information);
        break;
    case MesajTipi::Soru:
        box->setIcon(QMessageBox::Question);
        break;
    case MesajTipi::Ozel:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }

    QFont font = box->font();
    font.setPointSize(kMesajFontBoyu);
    box->setFont(font);

    MesajDugmeleri dugmeler = istek.dugmeler;
    // Yardim is masked out, so a request with no buttons or with Yardim alone gets Tamam added;
    // DugmeYardim alone shows Tamam and Yardım.
    if (!(dugmeler & ~MesajDugmeleri(DugmeYardim)))
        dugmeler |= DugmeTamam;   // a dialog always offers a way out
    // Walking the table rather than the flags fixes the button order, however the caller combined
    // the flags; the Turkish label replaces Qt's standard text.
    for (const DugmeBilgisi &b : kDugmeler) {
        if (dugmeler & b.dugme) {
            QPushButton *button = box->addButton(b.standart);
            button->setText(QString::fromUtf8(b.metin));
        }
    }
    // A default naming a button the dialog lacks is skipped, because box->button gives null for
    // it.
    if (const DugmeBilgisi *v = bilgi(istek.varsayilan)) {
        auto *button = qobject_cast<QPushButton *>(box->button(v->standart));
        if (button) {
            box->setDefaultButton(button);
            button->setFocus();
        }
    }
    // The help button has no topic to show (the help context is always 0), so it
    // must not close the dialog the way the other buttons do.
    if (QAbstractButton *help = box->button(QMessageBox::Help)) {
        if (auto *buttonBox = box->findChild<QDialogButtonBox *>())
            QObject::disconnect(help, &QAbstractButton::clicked, buttonBox, nullptr);
    }
    // When Vazgeç is present, Escape chooses it.
    if (QAbstractButton *cancel = box->button(QMessageBox::Cancel))
        box->setEscapeButton(cancel);
    return box;
}

int mesajKutusuSonucu(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    // A box closed without a button click counts as Vazgeç, and so does a button not found in the
    // table.
    if (!clicked)
        return SonucVazgec;
    const QMessageBox::StandardButton standart =
        box.standardButton(const_cast<QAbstractButton *>(clicked));
    for (const DugmeBilgisi &b : kDugmeler) {
        if (b.standart == standart)
            return b.sonuc;
    }
    return SonucVazgec;
}

int MesajKutusu(const QString &metin, MesajTipi tip, MesajDugmeleri dugmeler,
                int yardimBaglami, MesajDugmesi varsayilan)
{
    MesajKutusuIstek istek;
    istek.metin = metin;
    istek.tip = tip;
    istek.dugmeler = dugmeler;
    istek.yardimBaglami = yardimBaglami;
    istek.varsayilan = varsayilan;

    // Ozel messages are silent; the sound plays even when a responder answers in place of the
    // dialog.
    if (tip != MesajTipi::Ozel)
        mesajSesi()(tip);
    // A set responder replaces the dialog entirely: nothing is shown, and yardimBaglami and the
    // other fields reach only the responder.
    if (const MesajKutusuResponder answer = responder())
        return answer(istek);

    // One owner at a time: the window the box is centred over (it takes the box
    // with it if it is destroyed while the box is open), or this function when
    // there is no such window. The pointer only watches.
    QPointer<QMessageBox> box =
        mesajKutusuHazirla(istek, QApplication::activeWindow()).release();
    box->exec();
    // The owner window may delete the box while exec() runs; the QPointer then reads null and the
    // result is Vazgeç.
    if (!box)
        return SonucVazgec;
    const int sonuc = mesajKutusuSonucu(*box);
    // Deleted here whether or not it has an owner, so boxes do not pile up under a long-lived
    // window.
    delete box.data();
    return sonuc;
}

void setMesajSesi(MesajSesi ses)
{
    QMutexLocker lock(&responderMutex);
    // Assigned under the same mutex that mesajSesi locks to copy the function out.
    mesajSesiFonksiyonu() = std::move(ses);
}

void setMesajKutusuResponder(MesajKutusuResponder r)
{
    QMutexLocker lock(&responderMutex);
    currentResponder = std::move(r);
}

} // namespace orvan
