#pragma once

// "Fiyat Değiştir": a new unit price and discount rate for an open order line,
// with the net and VAT-inclusive price shown as the user types.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvan {

class Tfiyatdegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *parent = nullptr);

    void setFiyat(double fiyat);
    void setIskonto(double oran);
    // The fields' values: 0 when unreadable; the rate within 0 to 100.
    double fiyat() const;
    double iskonto() const;

    // Computes and shows the preview (every key release in either field).
    void NetHesapla();

    QLineEdit *_fiyat;
    QLineEdit *_iskonto;
    QLabel *LBLNET;
    QLabel *LABELKDV;
    QPushButton *Button1;   // "Değiştir"
    QPushButton *Button2;   // "Vazgeç"

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;
};

} // namespace orvan
