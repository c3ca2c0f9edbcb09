#pragma once

// "Bakiye Değiştir": the line's stock, ordered, delivered and open quantities, and
// the new balance to set (1 to 1000). Enter in the new balance box changes it; the
// dialog closes with OK only when the typed balance reads as a whole number in range.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace orvan {

class Tbakiyedegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget *parent = nullptr);

    QLabel *barkod;
    QLabel *adi;
    QLabel *finishkod;
    QLabel *marka;
    QLabel *model;
    QLabel *alinansiparis;
    QLabel *teslimedilen;
    QLabel *elimizde;
    QLabel *eskibakiye;
    QSpinBox *adet;
    QPushButton *Button1;   // "Değiştir"
    QPushButton *Button2;   // "Vazgeç"

    // Reads the typed balance strictly; when it cannot be read or is out of range,
    // says why, puts the focus back in the box and returns false.
    bool bakiyeyiOku();
    void accept() override;

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;
};

} // namespace orvan
