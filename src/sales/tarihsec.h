#pragma once

// The small date picker "Tarih Seç" of the PDF reports: one or two dates and
// "Seç". Both pickers start at today; only the date part is read.

#include <QDate>
#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace orvan {

class Ttarihsec : public QDialog
{
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget *parent = nullptr);

    // With one date the second picker and its label are hidden.
    void setIkiTarih(bool iki);

    QDate tarih1() const;
    QDate tarih2() const;

    QLabel *Label1() const { return m_label1; }
    QLabel *Label2() const { return m_label2; }
    QDateEdit *DateTimePicker1() const { return m_picker1; }
    QDateEdit *DateTimePicker2() const { return m_picker2; }
    QPushButton *Button1() const { return m_button1; }

private:
    QLabel *m_label1;
    QLabel *m_label2;
    QDateEdit *m_picker1;
    QDateEdit *m_picker2;
    QPushButton *m_button1;
};

// Asks for the dates modally over sahip; true when confirmed with "Seç" (the
// dates are then in tarih1 and tarih2; with one date, tarih2 equals tarih1).
using TarihSorucu =
    std::function<bool(QWidget *sahip, bool ikiTarih, QDate &tarih1, QDate &tarih2)>;
bool tarihSor(QWidget *sahip, bool ikiTarih, QDate &tarih1, QDate &tarih2);

} // namespace orvan
