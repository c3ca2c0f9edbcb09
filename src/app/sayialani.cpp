/*
 * Warns with the reason, puts the focus back in the box and selects all its text if it is a line
 * edit or spin box; always returns false.
 */
#include "app/sayialani.h"

#include "app/mesajkutusu.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace orvan {

bool sayiyiGeriCevir(QWidget *kutu, const QString &neden)
{
    MesajKutusu(neden, MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
    kutu->setFocus();
    if (auto *satir = qobject_cast<QLineEdit *>(kutu))
        satir->selectAll();
    else if (auto *sayac = qobject_cast<QAbstractSpinBox *>(kutu))
        sayac->selectAll();
    return false;
}

} // namespace orvan
