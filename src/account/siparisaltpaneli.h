#pragma once

// The bottom of the order detail and open-order balances windows: the order's
// information ("Sipariş Bilgileri"), the two notes side by side, the five total
// rows ("Tutar") and the "Kapat" and "Excel Kaydet" buttons.

#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvan {

struct SiparisToplamMetinleri;
class TSiparisDipAyrinti;

class SiparisAltPaneli : public QWidget
{
    Q_OBJECT
public:
    explicit SiparisAltPaneli(QWidget *parent = nullptr);

    void toplamlariYaz(const SiparisToplamMetinleri &metinler);
    // The footer fields; the salesperson's note goes under our note only when
    // saticiNotuEkle is set.
    void dipYaz(const TSiparisDipAyrinti &dip, bool saticiNotuEkle);

    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr;   // "Kapat"
    QPushButton *Button2 = nullptr;   // "Excel Kaydet"
};

} // namespace orvan
