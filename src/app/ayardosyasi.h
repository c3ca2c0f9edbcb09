#pragma once

// The per-user settings file ayar.ini and the last login kept in it:
//
//   [kullanici]
//   isim=<last user name>
//   sifre=<last password, plain text>: only where no secret store runs
//   hatırla=1          ("Beni hatırla": 1 or 0)
//
// Where the desktop's secret store runs, the password is kept there instead
// (sifredeposu.h) and the file has no "sifre".

#include <QString>

#include <optional>

namespace orvan {

// The settings folder: $XDG_CONFIG_HOME/Orvan, by default ~/.config/Orvan; created
// when it does not exist, readable by its owner only (0700). No trailing separator.
QString AyarKlasoru();
// AyarKlasoru() + "/ayar.ini"
QString ayarDosyasi();

// Tests point the settings folder elsewhere; an empty text restores the default.
void setAyarKlasoruOverride(const QString &folder);

struct GirisAyarlari
{
    bool hatirla = true;
    QString isim;
    QString sifre;
    // Written into the file; false when the secret store keeps it (the file's
    // "sifre" is then removed).
    bool sifreDosyada = true;
};

// The login window's reading of the file. No file: nothing (the window keeps
// "Beni hatırla" checked and both boxes empty). Otherwise "hatırla" (true when
// missing) and, only when it is set, the name and password (empty when missing).
std::optional<GirisAyarlari> girisAyarlariniOku(const QString &path);

// Writes name, password (unless sifreDosyada is false) and "hatırla" as given,
// whatever "hatırla" says; other
// content of the file is kept. The file holds the password in plain text, so it
// is made readable and writable by its owner only (0600), also when an older
// file was open to others; a folder created for it is 0700. False when the file
// cannot be written.
bool girisAyarlariniYaz(const QString &path, const GirisAyarlari &ayarlar);

} // namespace orvan
