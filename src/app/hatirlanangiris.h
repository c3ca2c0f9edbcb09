#pragma once

// The remembered login as the login window reads and writes it: ayar.ini
// (ayardosyasi.h) for the name and "Beni hatırla", and the password in the
// desktop's secret store where one runs (secrets/passwordstore.h), else in
// ayar.ini as before.

#include "app/ayardosyasi.h"

#include <optional>

namespace orvan {

// No ayar.ini: nothing. Otherwise its reading; with "hatırla" set, the password
// is the store's, or while the store holds none, an older file's own.
std::optional<GirisAyarlari> hatirlananGirisiOku();

// Writes the login: the password into the store, and then out of ayar.ini (an
// older file's password moves so on the first login); without a store into
// ayar.ini, which is said once on standard error. False when ayar.ini cannot
// be written.
bool hatirlananGirisiYaz(const GirisAyarlari &ayarlar);

} // namespace orvan
