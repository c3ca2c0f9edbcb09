#pragma once

// The stock line dialog (caption "Sepete Ekle"): the stock's header data and
// picture, the quantity, the unit price (editable for salespeople) and the
// discount, VAT-inclusive unit price and total recomputed as the user types.
// It ends with OK from "Sipariş ekle" or Enter in the quantity box, once the
// typed quantity and price read as numbers in the user's number format, and with
// Cancel from "Vazgeç" or closing the window. The openers fill it and act on
// the result (stoksatiriacici.h).

#include "fiyathucresi.h"
#include "satirhesapla.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orvan {

class ResimAlani;

class Tstokayarinti : public QDialog
{
    Q_OBJECT
public:
    explicit Tstokayarinti(QWidget *parent = nullptr);
    ~Tstokayarinti() override;

    // Set by the opener before the dialog is shown.
    double kdvoran = 0;
    double ind1 = 0;
    double ind2 = 0;
    double ind3 = 0;
    double ind4 = 0;
    int _stokno = 0;          // picture from the web server; 0: none is asked for
    double kdvlifiyat = 0;    // as the source row gives it; the amounts do not use it

    void basliklariYaz(const QString &barkod, const QString &adi, const QString &finishkod,
                       const QString &marka, const QString &model);
    void etiketleriYaz(const IndirimEtiketleri &etiketler);
    void setBirimFiyat(double fiyat);
    void setFiyatDuzenlenebilir(bool duzenlenebilir);
    void setAdet(int adet);            // kept within 1 to 10000

    // The unit price: as the opener set it, or as the user typed it (0 while the
    // typed text is no number).
    double birimFiyat() const;
    // The quantity to send: the box text read as a whole number.
    double gonderilecekAdet() const;
    // Reads the typed quantity and (once typed over) the price strictly. When one
    // cannot be read, or the quantity is below 1 or the price below 0, it says
    // why, puts the focus back in that box and returns false.
    bool degerleriOku();
    void accept() override;
    SatirTutarlari tutarlar() const { return m_tutarlar; }

    // The picture in the middle; a null image keeps the current one.
    void resimYaz(const QImage &resim);
    QImage resim() const;
    bool resimYerTutucuMu() const { return m_yerTutucu; }

    // SatirHesapla: the amounts from price, quantity, rates and VAT rate.
    void SatirHesapla();

    // Shows the dialog modally (or hands it to the test responder) and returns
    // the modal result: QDialog::Accepted (OK) or QDialog::Rejected (Cancel).
    int goster();

    QSpinBox *adet() const { return m_adet; }
    QLineEdit *birimfiyat() const { return m_birimfiyat; }
    QLineEdit *indtutar() const { return m_indtutar; }
    QLineEdit *kdvdahiltutar() const { return m_kdvdahiltutar; }
    QLineEdit *geneltutar() const { return m_geneltutar; }
    QLabel *indirimoran() const { return m_indirimoran; }
    QLabel *fiyatEtiketi() const { return m_fiyatEtiketi; }
    QLabel *baslikEtiketi(const QString &alan) const;   // "barkod", "adi", ...
    QPushButton *onayDugmesi() const { return m_onay; }
    QPushButton *vazgecDugmesi() const { return m_vazgec; }

    // Tests answer the dialog without a person: while set, goster() calls it
    // with the prepared dialog and returns its answer instead of running modally.
    using Yanitlayici = std::function<int(Tstokayarinti &)>;
    static void setYanitlayici(Yanitlayici yanitlayici);

signals:
    void resimDegisti();

protected:
    bool eventFilter(QObject *nesne, QEvent *olay) override;
    void showEvent(QShowEvent *olay) override;
    void changeEvent(QEvent *olay) override;

private:
    void ResimGoster();
    void tutarlariYaz();

    QLabel *m_barkod;
    QLabel *m_adi;
    QLabel *m_finishkod;
    QLabel *m_marka;
    QLabel *m_model;
    ResimAlani *m_resim;
    QSpinBox *m_adet;
    QLabel *m_fiyatEtiketi;
    QLineEdit *m_birimfiyat;
    QLabel *m_indirimoran;
    QLineEdit *m_indtutar;
    QLineEdit *m_kdvdahiltutar;
    QLineEdit *m_geneltutar;
    QPushButton *m_onay;
    QPushButton *m_vazgec;
    SatirTutarlari m_tutarlar;
    double m_fiyat = 0;       // exact unit price until the user types another
    bool m_fiyatYazildi = false;
    bool m_yerTutucu = true;
    bool m_resimIstendi = false;
};

// A price as typed into the price box, read strictly in the user's number
// format; 0 when it is no number.
double fiyatMetniDegeri(const QString &metin);

// The picture shown until the stock's own picture arrives, 320 × 240
// device-independent pixels drawn for a screen of the given pixel ratio.
QImage stokResmiYerTutucu(qreal ekranOrani);

} // namespace orvan
