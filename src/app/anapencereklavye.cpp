// The main window at the keyboard: changing tabs from anywhere, the search box's
// shortcut and its way down into the results, the general menu's accelerators
// and shortcuts, and the names a screen reader says for the icon-only controls.

#include "anapencere.h"

#include "widgets/badgetabwidget.h"
#include "widgets/buyukharfedit.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

namespace orvan {

int komsuSekme(const QTabWidget *sekmeler, int adim)
{
    const int sayi = sekmeler->count();
    if (sayi == 0)
        return -1;
    int sekme = sekmeler->currentIndex();
    for (int i = 0; i < sayi; ++i) {
        sekme = (sekme + adim + sayi) % sayi;
        if (sekmeler->isTabVisible(sekme) && sekmeler->isTabEnabled(sekme))
            return sekme;
    }
    return -1;
}

void TForm1::klavyeyiKur()
{
    // Tabs change from anywhere in the window, hidden tabs of the role layout
    // skipped, the focus following into the page shown.
    auto sekmeKisayolu = [this](const QList<QKeySequence> &tuslar, int adim) {
        for (const QKeySequence &tus : tuslar) {
            auto *k = new QShortcut(tus, this);
            k->setContext(Qt::WindowShortcut);
            connect(k, &QShortcut::activated, this, [this, adim] { sekmeDegistir(adim); });
        }
    };
    sekmeKisayolu({QKeySequence(Qt::CTRL | Qt::Key_Tab),
                   QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    sekmeKisayolu({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                   QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, -1);

    auto *bul = new QShortcut(QKeySequence::Find, this);
    bul->setContext(Qt::WindowShortcut);
    connect(bul, &QShortcut::activated, this, [this] {
        araedit->selectAll();
        araedit->setFocus(Qt::ShortcutFocusReason);
    });
    araedit->installEventFilter(this);

    // The general menu: an accelerator on every entry, shortcuts on the common
    // ones, working also while the menu is closed.
    M1->setText(QStringLiteral("&Mail Gönder"));
    N4->setText(QStringLiteral("Şifre &Değiştirme İsteği"));
    G1->setText(QStringLiteral("Çı&kış"));
    R1->setText(QStringLiteral("&Raporlar"));
    G1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    R1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    M1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    for (QAction *a : {M1, N4, WebSitesi1, G1, R1})
        a->setShortcutContext(Qt::WindowShortcut);
    addActions({M1, N4, WebSitesi1, G1, R1});
    auto *menuAc = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuAc, &QShortcut::activated, Button3, &QToolButton::showMenu);

    // Icon-only buttons are said by their tooltips; the search box by its purpose.
    for (QToolButton *d : {Button3, SpeedButton2, SpeedButton1})
        d->setAccessibleName(d->toolTip());
    araedit->setAccessibleName(QStringLiteral("Arama"));
    araedit->setAccessibleDescription(araedit->placeholderText());
}

void sayfaGridleriniAdlandir(QWidget *sayfa, const QString &baslik)
{
    // A page's grid reads as the page: the tab's title names it.
    for (Grid *grid : sayfa->findChildren<Grid *>()) {
        if (grid->view()->accessibleName().isEmpty())
            grid->view()->setAccessibleName(baslik);
    }
}

QString siteMenuMetni(const QString &host)
{
    // The entry shows the firm's site as it stands; its first letter is the
    // accelerator.
    return QLatin1Char('&') + QString(host).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void TForm1::sekmeDegistir(int adim)
{
    const int sekme = komsuSekme(m_sayfalar, adim);
    if (sekme < 0 || sekme == m_sayfalar->currentIndex())
        return;
    m_sayfalar->setCurrentIndex(sekme);
    // The focus goes to the page's grid, or the tab strip when it has none.
    if (Grid *grid = m_sayfalar->widget(sekme)->findChild<Grid *>())
        grid->view()->setFocus(Qt::TabFocusReason);
    else
        m_sayfalar->tabBar()->setFocus(Qt::TabFocusReason);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == araedit && event->type() == QEvent::KeyPress) {
        const auto *tus = static_cast<QKeyEvent *>(event);
        if (tus->key() == Qt::Key_Down && tus->modifiers() == Qt::NoModifier) {
            // Down leaves the search box for the results of the page shown.
            QWidget *sayfa = m_sayfalar->currentWidget();
            Grid *grid = sayfa ? sayfa->findChild<Grid *>() : nullptr;
            if (grid && grid->view()->isVisible()) {
                grid->view()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace orvan
