/*
 * Builds the confirmation summary: seven captioned lines, plus an eighth naming hidden selected
 * rows when there are any, joined by "\r\n" for TONAYSIP::setOzet.
 */
#include "basket/onaysipozeti.h"

#include <QStringList>

namespace orvan {

QString onaySipOzeti(const OnaySipBilgisi &b)
{
    QStringList satirlar = {
        QStringLiteral("Kullanıcı: ") + b.kullanici,
        QStringLiteral("Cari     : ") + b.cari,
        QStringLiteral("Teslim   : ") + b.teslim,
        QStringLiteral("Kargo    : ") + b.kargoTuru,
        QStringLiteral("Tutar    : ") + b.tutar,
        QStringLiteral("Kargo    : ") + b.kargoFirmasi,
        QStringLiteral("Açıklama : ") + b.aciklama,
    };
    // A count of zero or below adds no line.
    if (b.gizliSeciliSatir > 0) {
        satirlar << QStringLiteral("Filtre   : %1 gizli seçili satır dahil")
                        .arg(b.gizliSeciliSatir);
    }
    return satirlar.join(QStringLiteral("\r\n"));
}

} // namespace orvan
