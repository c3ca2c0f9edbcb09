#include "pdfbelgesi.h"

#include "kabukac.h"
#include "widgets/pdfgoruntuleyici.h"

#include <QFile>
#include <QRect>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

namespace orvan {

bool pdfBelgesiniKaydet(const QString &yol, const QByteArray &veri, qint64 boy)
{
    if (QFile::exists(yol))
        QFile::remove(yol);
    if (boy <= 0 || veri.size() != boy)
        return false;
    // Written whole or not at all: a half-written receipt is never left behind.
    QSaveFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly))
        return false;
    if (dosya.write(veri) != veri.size()) {
        dosya.cancelWriting();
        return false;
    }
    return dosya.commit();
}

void pdfBelgesiniAc(const QString &yol, QWidget *sahip)
{
    if (!QFile::exists(yol))
        return;
    if (kabukAc(QUrl::fromLocalFile(yol)))
        return;
    auto *goruntuleyici = new PdfGoruntuleyici(sahip);
    goruntuleyici->belgeyiAc(yol);
    // Over the window it was asked from, also where no window manager places it.
    if (sahip) {
        QRect alan = goruntuleyici->geometry();
        alan.moveCenter(sahip->window()->geometry().center());
        goruntuleyici->move(alan.topLeft());
    }
    goruntuleyici->show();
    goruntuleyici->raise();
    goruntuleyici->activateWindow();
}

} // namespace orvan
