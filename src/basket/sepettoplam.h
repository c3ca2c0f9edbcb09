#pragma once

// The totals of the selected basket lines, as the totals panel of the basket tab
// shows them.

#include <QLocale>
#include <QString>

namespace orvan {

class DataSet;

struct SepetToplamlari
{
    double toplam = 0;          // T: sum of TUTAR
    double indirim = 0;         // I: sum of INDIRIMTUTAR
    double araToplam = 0;       // N = T - I
    double vergi = 0;           // V: sum of VERGITUTARI
    double genelToplam = 0;     // G = N + V

    // The discount and tax rows are shown only above 1 (1,00 or less hides them).
    bool indirimGorunur() const { return indirim > 1; }
    bool vergiGorunur() const { return vergi > 1; }
};

// Walks the basket from the first to the last line and adds up the lines whose
// SEC is 1, rounding to two decimals after every addition (three lines of 0.125
// give 0.39, not 0.38). The cursor is left after the last line. A closed basket,
// or one without the fields, gives zeros for what is missing.
SepetToplamlari SepetToplamHesapla(DataSet &sepet);

// Texts of the figure labels, in the money format of the locale.
struct SepetToplamMetinleri
{
    QString toplam;
    QString indirim;
    QString araToplam;
    QString vergi;
    QString genelToplam;
};
SepetToplamMetinleri sepetToplamMetinleri(const SepetToplamlari &toplamlar,
                                          const QLocale &locale = QLocale());

} // namespace orvan
