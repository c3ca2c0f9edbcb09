/*
 * Keeps the remembered login split between ayar.ini and the password store: reading puts a
 * non-empty stored password over the file's own, and writing offers the password to the store
 * before writing the file.
 */
#include "app/hatirlanangiris.h"

#include "secrets/passwordstore.h"

namespace orvan {

std::optional<GirisAyarlari> hatirlananGirisiOku()
{
    std::optional<GirisAyarlari> ayarlar = girisAyarlariniOku(ayarDosyasi());
    if (!ayarlar || !ayarlar->hatirla)
        return ayarlar;
    const std::optional<QString> depodaki = storedPassword();
    if (depodaki && !depodaki->isEmpty()) {
        ayarlar->sifre = *depodaki;
        ayarlar->sifreDosyada = false;
    }
    return ayarlar;
}

bool hatirlananGirisiYaz(const GirisAyarlari &ayarlar)
{
    GirisAyarlari yazilan = ayarlar;
    // True only when the store refuses the password; this flag goes into the file with the rest of
    // the login.
    yazilan.sifreDosyada = !storePassword(ayarlar.sifre);
    if (yazilan.sifreDosyada)
        warnPasswordInSettingsFile();
    return girisAyarlariniYaz(ayarDosyasi(), yazilan);
}

} // namespace orvan
