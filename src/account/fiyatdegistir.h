#pragma once

// "Fiyat Değiştir": a new unit price and discount rate for an open order line,
// with the net and VAT-inclusive price shown as the user types. The dialog closes
// with OK only when both fields read as numbers in the user's number format.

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
    // Reads both fields strictly. When one cannot be read (or the price is below
    // 0) it says why, puts the focus back in that field and returns false.
    bool degerleriOku();

    void accept() override;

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
