#pragma once

// The message dialog through which the windows of the client report, warn and ask:
// Turkish caption by type, Turkish button texts, the sound of its type, the chosen
// default button focused (Enter presses it), centred over the active window, its
// text in 15 points. It returns the standard dialog result numbers.

#include <QFlags>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvan {

enum class MesajTipi {
    Uyari = 0,      // "Uyarı", exclamation sound
    Hata = 1,       // "Hata", stop sound
    Bilgi = 2,      // "Bilgi", asterisk sound
    Soru = 3,       // "Soru", question sound
    Ozel = 4        // the application title, no sound
};

// Buttons, named after their Turkish captions.
enum MesajDugmesi {
    DugmeYok = 0,
    DugmeEvet = 0x001,          // Yes, "Evet"
    DugmeHayir = 0x002,         // No, "Hayır"
    DugmeTamam = 0x004,         // OK, "Tamam"
    DugmeVazgec = 0x008,        // Cancel, "Vazgeç"
    DugmeIptal = 0x010,         // Abort, "İptal"
    DugmeTekrar = 0x020,        // Retry, "Tekrar"
    DugmeAtla = 0x040,          // Ignore, "Atla"
    DugmeTumuneEvet = 0x080,    // Yes to all, "Tümüne Evet"
    DugmeTumuneHayir = 0x100,   // No to all, "Tümüne Hayır"
    DugmeYardim = 0x200         // Help, "Yardım" (no help topics: it does not close)
};
Q_DECLARE_FLAGS(MesajDugmeleri, MesajDugmesi)

// The standard dialog results; callers compare with these numbers (Yes is 6).
enum MesajSonucu {
    SonucYok = 0,
    SonucTamam = 1,         // OK
    SonucVazgec = 2,        // Cancel (also closing the dialog without a button)
    SonucIptal = 3,         // Abort
    SonucTekrar = 4,        // Retry
    SonucAtla = 5,          // Ignore
    SonucEvet = 6,          // Yes
    SonucHayir = 7,         // No
    SonucTumuneHayir = 9,   // No to all
    SonucTumuneEvet = 10    // Yes to all
};

struct MesajKutusuIstek
{
    QString metin;
    MesajTipi tip = MesajTipi::Bilgi;
    MesajDugmeleri dugmeler = DugmeTamam;
    int yardimBaglami = 0;
    MesajDugmesi varsayilan = DugmeTamam;
};

int MesajKutusu(const QString &metin, MesajTipi tip, MesajDugmeleri dugmeler,
                int yardimBaglami, MesajDugmesi varsayilan);

// Caption of a dialog of the given type ("Uyarı", "Hata", "Bilgi", "Soru"; the
// application's display name for the custom type).
QString mesajBasligi(MesajTipi tip);
// Turkish caption of a button.
QString dugmeMetni(MesajDugmesi dugme);
// Result number of a button (SonucYok for Help).
int dugmeSonucu(MesajDugmesi dugme);

// Builds the dialog without showing it (owner: parent for centring). The result
// of a finished dialog is read with mesajKutusuSonucu.
std::unique_ptr<QMessageBox> mesajKutusuHazirla(const MesajKutusuIstek &istek,
                                                QWidget *owner);
int mesajKutusuSonucu(const QMessageBox &box);

// Tests answer the dialogs without a person: while a responder is set, MesajKutusu
// hands it the request and returns its answer instead of opening a dialog.
// An empty function restores the real dialog.
using MesajKutusuResponder = std::function<int(const MesajKutusuIstek &)>;
void setMesajKutusuResponder(MesajKutusuResponder responder);

// The sound of a dialog's type, played once as the dialog opens (also when a
// responder answers it); the custom type has none. Default: the system beep.
// Tests count the sounds; an empty function restores the default.
using MesajSesi = std::function<void(MesajTipi tip)>;
void setMesajSesi(MesajSesi ses);

} // namespace orvan

Q_DECLARE_OPERATORS_FOR_FLAGS(orvan::MesajDugmeleri)
