#pragma once

// The rules of the customer selection that need no window: the search text as it
// is sent, the captions of the counter buttons and the texts of the customer info
// panel.

#include <QLocale>
#include <QString>
#include <QVector>

namespace orvan {

class DataSet;
class TTusSonuclari;

// Every dotless "ı" (U+0131) becomes "i"; nothing else changes.
QString NoktasizIDuzelt(const QString &metin);

// The text the customer search sends: NoktasizIDuzelt, then blanks trimmed at
// both ends. An empty text stays empty (all customers).
QString cariAramaMetni(const QString &kutu);

// The basket button's caption: empty below 1, otherwise the number.
QString sepetSayisiMetni(int sayi);

// The captions of the six order-state buttons, left to right: received, approved,
// seen, partly prepared, prepared, shipped. Zero shows "0".
QVector<QString> durumSayilariMetinleri(const TTusSonuclari &sonuclar);

// The balance line of the info panel: the amount in the money format, one blank
// and the side text (an empty side text leaves the blank at the end).
QString bakiyeMetni(double tlBakiye, const QString &durum, const QLocale &yerel = QLocale());

// One value of the customer info panel: the label it goes into and its text.
struct CariBilgiSatiri
{
    QString etiket;   // object name of the value label
    QString metin;
};

// The info panel's values for one customer row, in panel order. Values are taken
// as text (a missing or null value gives the empty text), except the balance.
QVector<CariBilgiSatiri> cariBilgileri(const DataSet &cariler, int satir,
                                       const QLocale &yerel = QLocale());

} // namespace orvan
