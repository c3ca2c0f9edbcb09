/*
 * Builds the header and badge texts by plain string joins of the given values.
 */
#include "anabilgi.h"

#include "server/sonucbilgisi.h"

#include <QLocale>

namespace orvan {

QString temsilciMetni(const TSonucBilgisi &bilgi)
{
    return bilgi.SaticiAdi() + QStringLiteral(" Telefonu: ") + bilgi.SaticiTelefon()
           + QStringLiteral(" email: ") + bilgi.SaticiMail();
}

QString bakiyeBasligi(double adet)
{
    // 'f' with FloatingPointShortest drops needless zeros: 12.0 gives "12=Bakiyeler", 2.5 gives
    // "2.5=Bakiyeler".
    return QString::number(adet, 'f', QLocale::FloatingPointShortest)
           + QStringLiteral("=Bakiyeler");
}

QString sayiliBaslik(qint64 sayi, const QString &baslik)
{
    return QString::number(sayi) + QLatin1Char('=') + baslik;
}

} // namespace orvan
