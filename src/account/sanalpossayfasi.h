#pragma once

// The "Sanal Pos" page: the firm's virtual-POS payment page for the customer,
// with the current balance in its address, in the page's embedded web view, or
// in an installed Chromium or Chrome when the embedded view is not available.

#include <QWidget>

#include <functional>

class QVBoxLayout;
class QWebEngineView;

namespace orvan {

class AnaPencereBaglami;

class SanalPosSayfasi : public QWidget
{
    Q_OBJECT
public:
    explicit SanalPosSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);

    // ssShow: the balance, then the page where this machine can show it.
    void sayfaGosterildi();
    // CariDurumAl: the balance text on a clone of the main connection; empty when
    // the server cannot be reached or the call fails.
    QString CariDurumAl();

    // The embedded view, made when the page first opens in it.
    QWebEngineView *sitem() const { return m_sitem; }
    // The last address opened: as built (not encoded) for the embedded view, encoded
    // for the external browser.
    QString sonAdres() const { return m_sonAdres; }

    // Seams: the two machine probes, the start of the external browser (program,
    // encoded address) and the navigation of the embedded view (encoded address).
    std::function<int()> tarayiciSurumu;
    std::function<QString()> chromeYolu;
    std::function<bool(const QString &program, const QString &adres)> hariciBaslat;
    std::function<void(const QString &adres)> gomuluAc;

private:
    void gomuluGoster(const QString &adres);

    AnaPencereBaglami *m_baglam;
    QVBoxLayout *m_duzen;
    QWebEngineView *m_sitem = nullptr;
    QString m_sonAdres;
};

} // namespace orvan
