#include "basket/onaysipozeti.h"

#include <QStringList>

namespace orvan {

QString onaySipOzeti(const OnaySipBilgisi &b)
{
    const QStringList satirlar = {
        QStringLiteral("Kullanıcı: ") + b.kullanici,
        QStringLiteral("Cari     : ") + b.cari,
        QStringLiteral("Teslim   : ") + b.teslim,
        QStringLiteral("Kargo    : ") + b.kargoTuru,
        QStringLiteral("Tutar    : ") + b.tutar,
        QStringLiteral("Kargo    : ") + b.kargoFirmasi,
        QStringLiteral("Açıklama : ") + b.aciklama,
    };
    return satirlar.join(QStringLiteral("\r\n"));
}

} // namespace orvan
