/*
 * Holds the plain text rules of the customer selection window: the search text, the counts on the
 * buttons, and the info panel's label texts built from one customer row. Each function works only
 * on its arguments, with no widget or connection involved. The order of durumSayilariMetinleri and
 * the label keys of cariBilgileri are what the window relies on.
 */
#include "sales/seccarikurallari.h"

#include "app/moneyformat.h"
#include "server/dataset/dataset.h"
#include "server/tussonuclari.h"

namespace orvan {

QString NoktasizIDuzelt(const QString &metin)
{
    QString sonuc = metin;
    sonuc.replace(QChar(0x0131), QLatin1Char('i'));
    return sonuc;
}

QString cariAramaMetni(const QString &kutu)
{
    // The replacement comes first and the trim second, so "  ılgaz " gives "ilgaz".
    return NoktasizIDuzelt(kutu).trimmed();
}

QString sepetSayisiMetni(int sayi)
{
    // Zero and negative counts give an empty text; 3 gives "3".
    return sayi < 1 ? QString() : QString::number(sayi);
}

QVector<QString> durumSayilariMetinleri(const TTusSonuclari &s)
{
    // This order must match buttons 2 to 7 of the window's strip, because TusSonuclari assigns the
    // texts by position.
    return {QString::number(s.Alindi()),     QString::number(s.Onaylandi()),
            QString::number(s.Goruldu()),    QString::number(s.ParcaliHazirlandi()),
            QString::number(s.Hazirlandi()), QString::number(s.SevkEdildi())};
}

QString bakiyeMetni(double tlBakiye, const QString &durum, const QLocale &yerel)
{
    // The result is the formatted amount, one space, and then DURUM exactly as given. An empty
    // DURUM leaves a trailing space.
    return paraMetni(tlBakiye, yerel) + QLatin1Char(' ') + durum;
}

QVector<CariBilgiSatiri> cariBilgileri(const DataSet &cariler, int satir, const QLocale &yerel)
{
    auto metin = [&](const char *alan) {
        const int f = cariler.fieldIndex(QLatin1String(alan));
        // A missing field, a row out of range or a null value each give an empty string, so the
        // panel shows a blank.
        if (f < 0 || satir < 0 || satir >= cariler.recordCount() || cariler.isNull(satir, f))
            return QString();
        // A number reads in the user's number format ("12,5" under Turkish settings).
        const FieldType tip = cariler.field(f).type;
        // Integer fields fall through to asString, so only fractional types use the locale's
        // number format.
        if (isNumericType(tip) && !isIntegerType(tip))
            return genelSayiMetni(cariler.asDouble(satir, f), yerel);
        return cariler.asString(satir, f);
    };
    // The balance stays 0 when TLBAKIYE is absent or the row is out of range, so the bakiye label
    // still shows a zero amount followed by the DURUM text.
    double bakiye = 0;
    const int b = cariler.fieldIndex(QStringLiteral("TLBAKIYE"));
    if (b >= 0 && satir >= 0 && satir < cariler.recordCount())
        bakiye = cariler.asDouble(satir, b);
    // The pairs are joined with "/" even when a part is empty. For example, ILCE "Merkez" with no
    // IL gives "Merkez/", and an empty row gives "/".
    const QString egik = QStringLiteral("/");
    return {
        {QStringLiteral("carikod"), metin("CARIKOD")},
        {QStringLiteral("cariadi"), metin("CARIADI")},
        {QStringLiteral("yetkili"), metin("YETKILI")},
        {QStringLiteral("ozelkod"), metin("OZELKOD")},
        {QStringLiteral("anagrup"), metin("ANAGRUP")},
        {QStringLiteral("altgrup"), metin("ALTGRUP")},
        {QStringLiteral("adres1"), metin("ADRES1")},
        {QStringLiteral("adres2"), metin("ADRES2")},
        {QStringLiteral("ilce"), metin("ILCE") + egik + metin("IL")},
        {QStringLiteral("vergi"), metin("VERGIDAIRESI") + egik + metin("VERGINO")},
        {QStringLiteral("telefon1"), metin("TEL1")},
        {QStringLiteral("telefon2"), metin("TEL2")},
        {QStringLiteral("fax1"), metin("FAX1")},
        {QStringLiteral("fax2"), metin("FAX2")},
        {QStringLiteral("gsm"), metin("GSM")},
        {QStringLiteral("email"), metin("EMAIL")},
        {QStringLiteral("indirim"), metin("INDIRIM")},
        {QStringLiteral("vade"), metin("VADE")},
        {QStringLiteral("bakiye"), bakiyeMetni(bakiye, metin("DURUM"), yerel)},
    };
}

} // namespace orvan
