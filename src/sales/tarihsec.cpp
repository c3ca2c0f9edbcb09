/*
 * Builds the modal "Tarih Seç" dialog, with one or two calendar date pickers and a "Seç" button,
 * and wraps it in tarihSor. tarihSor shows the dialog, reports whether it was confirmed and copies
 * the chosen dates out. Both pickers start at the current date, and setIkiTarih shows or hides the
 * second row before exec.
 */
#include "sales/tarihsec.h"

#include "app/theme.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace orvan {

Ttarihsec::Ttarihsec(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    // The font is set on the dialog, so every child widget inherits bold 13-pixel text unless it
    // sets a font of its own.
    QFont yazi(tahomaFamily());
    yazi.setPixelSize(13);
    yazi.setBold(true);
    setFont(yazi);

    m_label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The second label reads the same as the first, as the window has always shown.
    m_label2 = new QLabel(QStringLiteral("Tarih 1:"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    const QDate bugun = QDate::currentDate();
    m_picker1 = new QDateEdit(bugun, this);
    m_picker1->setObjectName(QStringLiteral("DateTimePicker1"));
    m_picker2 = new QDateEdit(bugun, this);
    m_picker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *p : {m_picker1, m_picker2}) {
        p->setCalendarPopup(true);
        p->setMinimumWidth(160);
    }
    m_button1 = new QPushButton(QStringLiteral("Seç"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, Enter confirms the dialog; only this button gives Accepted, so
    // closing the window any other way makes tarihSor return false.
    m_button1->setDefault(true);
    connect(m_button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    auto *duzen = new QGridLayout(this);
    duzen->addWidget(m_label1, 0, 0);
    duzen->addWidget(m_picker1, 0, 1);
    duzen->addWidget(m_label2, 1, 0);
    duzen->addWidget(m_picker2, 1, 1);
    duzen->addWidget(m_button1, 2, 0, 1, 2, Qt::AlignRight);
    // SetFixedSize holds the dialog at its layout's size hint, so hiding the second row through
    // setIkiTarih shrinks the window instead of leaving an empty row.
    duzen->setSizeConstraint(QLayout::SetFixedSize);
}

void Ttarihsec::setIkiTarih(bool iki)
{
    m_label2->setVisible(iki);
    m_picker2->setVisible(iki);
}

QDate Ttarihsec::tarih1() const
{
    return m_picker1->date();
}

QDate Ttarihsec::tarih2() const
{
    return m_picker2->date();
}

bool tarihSor(QWidget *sahip, bool ikiTarih, QDate &tarih1, QDate &tarih2)
{
    Ttarihsec pencere(sahip);
    pencere.setIkiTarih(ikiTarih);
    // On rejection tarih1 and tarih2 are left untouched.
    if (pencere.exec() != QDialog::Accepted)
        return false;
    tarih1 = pencere.tarih1();
    // With one date the hidden second picker still holds today, so tarih2 is copied from tarih1
    // instead of being read.
    tarih2 = ikiTarih ? pencere.tarih2() : tarih1;
    return true;
}

} // namespace orvan
