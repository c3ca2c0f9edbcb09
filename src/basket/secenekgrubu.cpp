/*
 * A group box of exclusive radio buttons. Each button has a caller's id and its unescaped text,
 * kept in three parallel lists under the same index. Every change re-lays the buttons in
 * column-major order, with an optional row limit. A click on any button emits tiklandi.
 */
#include "basket/secenekgrubu.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QGridLayout>

namespace orvan {

SecenekGrubu::SecenekGrubu(const QString &baslik, QWidget *parent)
    : QGroupBox(baslik, parent)
    , m_grup(new QButtonGroup(this))
    , m_duzen(new QGridLayout(this))
{
    m_duzen->setContentsMargins(6, 4, 6, 4);
    m_duzen->setVerticalSpacing(2);
    m_duzen->setHorizontalSpacing(10);
    connect(m_grup, &QButtonGroup::buttonClicked, this, [this] { emit tiklandi(); });
}

void SecenekGrubu::temizle()
{
    // The buttons are removed from the group before they are deleted. All three lists are then
    // cleared together, so their indexes stay aligned.
    for (QRadioButton *d : std::as_const(m_dugmeler)) {
        m_grup->removeButton(d);
        delete d;
    }
    m_dugmeler.clear();
    m_kimlikler.clear();
    m_metinler.clear();
}

void SecenekGrubu::ekle(const QString &metin, int kimlik)
{
    // "&" would be taken for a keyboard accelerator.
    auto *d = new QRadioButton(QString(metin).replace(QLatin1Char('&'), QStringLiteral("&&")),
                               this);
    m_grup->addButton(d);
    m_dugmeler.append(d);
    m_kimlikler.append(kimlik);
    m_metinler.append(metin);
    yerlestir();
}

void SecenekGrubu::setSatirSiniri(int satir)
{
    m_satirSiniri = qMax(0, satir);
    yerlestir();
}

void SecenekGrubu::yerlestir()
{
    // With no limit, all buttons go in one column. Example: limit 3 with 7 buttons puts button i
    // at row i%3, column i/3, so button 4 lands at row 1, column 1.
    const int satirlar = m_satirSiniri > 0 ? m_satirSiniri : qMax(1, int(m_dugmeler.size()));
    for (int i = 0; i < m_dugmeler.size(); ++i) {
        m_duzen->removeWidget(m_dugmeler.at(i));
        m_duzen->addWidget(m_dugmeler.at(i), i % satirlar, i / satirlar);
    }
    // The items keep to the top; the room below them stays empty.
    for (int r = 0; r < m_duzen->rowCount(); ++r)
        m_duzen->setRowStretch(r, 0);
    // The stretch goes on the first row below the buttons, which pushes them to the top.
    m_duzen->setRowStretch(qMin(satirlar, int(m_dugmeler.size())), 1);
}

int SecenekGrubu::secili() const
{
    for (int i = 0; i < m_dugmeler.size(); ++i) {
        if (m_dugmeler.at(i)->isChecked())
            return i;
    }
    return -1;
}

void SecenekGrubu::setSecili(int konum)
{
    // Any index out of range, including -1, clears every button.
    if (konum >= 0 && konum < m_dugmeler.size()) {
        m_dugmeler.at(konum)->setChecked(true);
        return;
    }
    // An exclusive group does not let the last checked button go by itself.
    m_grup->setExclusive(false);
    for (QRadioButton *d : std::as_const(m_dugmeler))
        d->setChecked(false);
    m_grup->setExclusive(true);
}

int SecenekGrubu::seciliKimlik() const
{
    const int i = secili();
    // 0 is returned when nothing is selected.
    return i >= 0 ? m_kimlikler.at(i) : 0;
}

QString SecenekGrubu::seciliMetin() const
{
    return metin(secili());
}

QString SecenekGrubu::metin(int konum) const
{
    // QList::value returns an empty string for an out-of-range index, so seciliMetin gives an
    // empty string when nothing is checked.
    return m_metinler.value(konum);
}

} // namespace orvan
