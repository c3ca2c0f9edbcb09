#pragma once

// Keeping the downloaded installer where only the user can reach it: its folder
// is made (or taken back) with the mode 0700, the file is created anew there,
// made executable for the user alone and written through to the disk.

#include <QByteArray>
#include <QString>

namespace orvan {

// Removes an installer left by an earlier update. True when none is left; false
// with the reason in `hata` when it cannot be removed.
bool eskiKurulumuSil(const QString &yol, QString *hata);

// Makes `klasor` a folder of this user with the mode 0700 (its parents as usual)
// and writes `icerik` to `yol` inside it as a new file with the mode 0700. An
// existing folder that is a symbolic link or belongs to another user is refused.
// False with the reason in `hata` when any step fails; no partial file is left.
bool kurulumDosyasiYaz(const QString &klasor, const QString &yol, const QByteArray &icerik,
                       QString *hata);

} // namespace orvan
