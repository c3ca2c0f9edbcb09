/*
 * Fills in the names a screen reader says. erisimAdlariniTamamla names one window's buttons and
 * grids, and erisimAdlariniIzle installs a single application-wide filter that calls it for each
 * top-level widget as it is shown.
 */
#include "erisimadlari.h"

#include "gridtableview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

namespace orvan {

namespace {

QString baslikAdi(const QWidget *w)
{
    // Walks up from the grid to the first ancestor whose trimmed title is neither empty nor a lone
    // zero-width space; with no such ancestor the name stays empty.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const QString baslik = p->windowTitle().trimmed();
        if (!baslik.isEmpty() && baslik != QString(QChar(0x200B)))
            return baslik;
    }
    return QString();
}

class AdIzleyici : public QObject
{
public:
    using QObject::QObject;

protected:
    // Reacts only to Show events of windows, since child widgets are covered by the findChildren
    // walk of their window.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                erisimAdlariniTamamla(w);
        }
        // Never consumes the event, so the window still shows as usual.
        return false;
    }
};

} // namespace

void erisimAdlariniTamamla(QWidget *kok)
{
    if (!kok)
        return;
    for (QAbstractButton *d : kok->findChildren<QAbstractButton *>()) {
        if (d->text().isEmpty() && d->accessibleName().isEmpty() && !d->toolTip().isEmpty())
            d->setAccessibleName(d->toolTip());
    }
    for (GridTableView *g : kok->findChildren<GridTableView *>()) {
        if (g->accessibleName().isEmpty())
            g->setAccessibleName(baslikAdi(g));
    }
}

void erisimAdlariniIzle()
{
    // The static pointer makes any second call a no-op, and nothing is installed before the
    // application object exists.
    static AdIzleyici *izleyici = nullptr;
    if (izleyici || !qApp)
        return;
    izleyici = new AdIzleyici(qApp);
    qApp->installEventFilter(izleyici);
}

} // namespace orvan
