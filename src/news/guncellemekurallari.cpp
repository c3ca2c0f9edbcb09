/*
 * Holds the update's fixed texts, the installer's address and place, the rule that says whether a
 * download answer is whole, and the progress line. None of it keeps any state.
 */
#include "guncellemekurallari.h"

#include "app/girisformu.h"

#include <QDir>
#include <QStandardPaths>

namespace orvan {

QString guncellemeMesaji(int beklenenSurum)
{
    return QStringLiteral("Orvan Otomotiv B2B Programının\r\nYeni versiyonu indirilecektir\r\n"
                          "Lütfen Bekleyiniz...!\r\nVersion: ")
           + QString::number(beklenenSurum) + QLatin1Char('-') + QString::number(istemciSurumu);
}

QString kurulumAdresi(const QString &indirmeTabani)
{
    QString taban = indirmeTabani;
    // Every trailing slash is dropped, so a base ending in "/" or "//" still gives a single slash
    // before "exe".
    while (taban.endsWith(QLatin1Char('/')))
        taban.chop(1);
    return taban + QStringLiteral("/exe/OrvanSetup.exe");
}

QString kurulumKlasoru()
{
    // When no writable location is known this is empty, and the folder becomes relative to the
    // working directory.
    const QString veri = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(veri).filePath(QStringLiteral("Orvan/guncelleme"));
}

QString kurulumDosyasiYolu()
{
    return QDir(kurulumKlasoru()).filePath(QStringLiteral("OrvanSetup.exe"));
}

QString indirmeKusuru(const IndirmeYaniti &yanit)
{
    // The order decides the reason given: a refusal first, then another status, then no answer,
    // then a network error after a 200, then the length or chunk test.
    if (!yanit.red.isEmpty())
        return yanit.red;
    if (yanit.durum != 0 && yanit.durum != 200)
        return yanit.durumSatiri;
    if (yanit.durum == 0)
        return yanit.agHatasi.isEmpty() ? eksikIndirmeMetni() : yanit.agHatasi;
    if (!yanit.agHatasi.isEmpty())
        return eksikIndirmeMetni();
    // Example: a declared 1000 with 998 received gives "eksik indirme"; 1000 received gives an
    // empty reason.
    if (yanit.bildirilenBoy >= 0)
        return yanit.alinanBoy == yanit.bildirilenBoy ? QString() : eksikIndirmeMetni();
    // An answer with neither length nor chunks, or with chunks but no last chunk, counts as cut.
    return yanit.parcali && yanit.parcalarTamam ? QString() : eksikIndirmeMetni();
}

QString eksikIndirmeMetni()
{
    return QStringLiteral("eksik indirme");
}

QString imzaYokMetni()
{
    return QStringLiteral("imza yok");
}

QString imzaGecersizMetni()
{
    return QStringLiteral("imza geçersiz");
}

QString eskiSurumMetni()
{
    return QStringLiteral("eski sürüm");
}

QString surumTutmuyorMetni()
{
    return QStringLiteral("sürüm tutmuyor");
}

QString ozetTutmuyorMetni()
{
    return QStringLiteral("özet tutmuyor");
}

QString bildirimBozukMetni()
{
    return QStringLiteral("bildirim okunamadı");
}

QString cokBuyukMetni()
{
    return QStringLiteral("dosya çok büyük");
}

QString acilanCokBuyukMetni()
{
    return QStringLiteral("açılan içerik çok büyük");
}

QString ilerlemeMetni(qint64 okunan, qint64 toplam, const QLocale &yerel)
{
    if (toplam <= 0)
        return QString();
    QLocale sayi = yerel;
    sayi.setNumberOptions(QLocale::OmitGroupSeparator);
    // Example: 1,048,576 of 4,194,304 bytes gives 25.00 percent and 1.00/4.00 Mb, with the
    // locale's decimal separator. OmitGroupSeparator keeps 1500 Mb as "1500,00" rather than
    // "1.500,00".
    const double yuzde = double(okunan) / double(toplam) * 100.0;
    const double mb = 1024.0 * 1024.0;
    return QStringLiteral("Bilgi: %") + sayi.toString(yuzde, 'f', 2)
           + QStringLiteral("  İndirilen: ") + sayi.toString(double(okunan) / mb, 'f', 2)
           + QLatin1Char('/') + sayi.toString(double(toplam) / mb, 'f', 2)
           + QStringLiteral(" Mb");
}

} // namespace orvan
