#pragma once

// The basket tab "Sepet": the customer's basket as the server keeps it, the
// selection of the lines meant for the next order, the totals of the selected
// lines, the overdue-balance warning, the line changes of the context menu and
// the order panel with delivery, cargo type, cargo firm, note and "Gönder".
//
// Child widgets carry the names the screen is described with (cxGrid2,
// Button1 "Gönder", Button2 "Excel Kaydet", Button4 "Hepsini Seç", Button5
// "Seçimleri Kaldır", lbluyarbakiye, teslimbox, boxkargo, kargocombo,
// uyarikargo, aciklamagir, and the totals aratoplaml, indiriml, nettutarl,
// vergil, geneltoplaml).

#include "server/dataset/dataset.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvan {

class AnaPencereBaglami;
class Grid;
class SecenekGrubu;
struct SepetUyariKanali;

class SepetSayfasi : public QWidget
{
    Q_OBJECT
public:
    SepetSayfasi(AnaPencereBaglami *baglam, QWidget *parent = nullptr);
    ~SepetSayfasi() override;

    // The tab became current: the overdue warning on a thread of its own, the
    // basket load and the delivery and cargo type choices.
    void sayfaGosterildi();
    // Shows or withholds the columns that depend on the user type.
    void rolDuzeniUygula(int musteriTipi);

    // The basket dataset `sepet` (empty and closed until the first load).
    DataSet &sepet() { return m_sepet; }
    // Loads the basket on the UI thread and refreshes the caption and totals.
    void SepetYukle();

    // Opens the stock line dialog for a basket line (wired by the main window).
    std::function<void(int sirano)> sepetSatiriAcici;
    // Width of the screen the page is on (tests replace it).
    std::function<int()> ekranGenisligi;

    // --- selection and totals ---------------------------------------------
    void SepetToplamHesapla();
    void HepsiniSec();              // "Hepsini Seç"
    void SecimleriKaldir();         // "Seçimleri Kaldır"
    // Empties the order note (it was written for the previous customer).
    void notuTemizle();
    // Another customer was chosen: the lines, totals, caption, note and warning of
    // the previous one go at once, before the new customer's basket is asked for.
    void musteriDegisti();
    void CariBakiyeUyariBak();      // starts the warning's thread
    void SepetKolonlariDuzenle();   // column widths by screen width
    void ExcelKaydet();             // "Excel Kaydet"

    // --- line changes -------------------------------------------------------
    void SatirDegistir();           // "Satır Değiştir" and the double click
    void SatirSil();                // "Satır Sil"
    void HepsiniSil();              // "Hepsini Sil"

    // --- order panel ------------------------------------------------------
    void TeslimKargoYukle();
    void KargoFirmalariYukle(int kargoTuru);
    void Gonder();                  // "Gönder"
    // The note as it is sent: line breaks as "\r\n".
    QString aciklamaMetni() const;

    Grid *grid() const { return m_grid; }
    SecenekGrubu *teslimbox() const { return m_teslimbox; }
    SecenekGrubu *boxkargo() const { return m_boxkargo; }
    QComboBox *kargocombo() const { return m_kargocombo; }
    QLabel *uyarikargo() const { return m_uyarikargo; }
    QPlainTextEdit *aciklamagir() const { return m_aciklamagir; }
    QLabel *lbluyarbakiye() const { return m_lbluyarbakiye; }
    QLabel *geneltoplaml() const { return m_geneltoplaml; }
    DataSet &kargo() { return m_kargo; }
    QAction *satirDegistirEylemi() const { return m_satirDegistir; }
    QAction *satirSilEylemi() const { return m_satirSil; }
    QAction *hepsiniSilEylemi() const { return m_hepsiniSil; }

signals:
    // The overdue warning's text reached the label.
    void bakiyeUyarisiYazildi(const QString &metin);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sayfayiKur();
    void odakSirasiniKur();
    QWidget *secimSeridiKur();
    QWidget *siparisPaneliKur();
    QWidget *toplamPaneliKur();
    void secimDegistir(int sirano);
    void secimGeriAl(int row, const QVariant &eski, bool gonderildi);
    void hepsiniIsaretle(int secim);
    bool odaklananSatiraGit(int &sirano);
    void kargoFirmasiDegisti();
    void bakiyeUyarisiYaz(int carino, const QString &metin);
    void sepetiBosalt();
    // Runs a basket change; a refusal because the basket changed elsewhere loads
    // and shows the basket and says so (true), other errors go to the general
    // error report. *hataVerdi tells whether the change raised anything.
    template <class F> void sepetDegisikligi(F &&is, bool *hataVerdi = nullptr);
    void baskaYerdeDegisti();
    // The number of selected lines the grid's filters hide.
    int gizliSeciliSatirSayisi() const;

    AnaPencereBaglami *m_baglam;
    DataSet m_sepet;
    DataSet m_kargo;
    std::shared_ptr<SepetUyariKanali> m_uyariKanali;

    Grid *m_grid = nullptr;
    QPushButton *m_button4 = nullptr;
    QPushButton *m_button5 = nullptr;
    QLabel *m_lbluyarbakiye = nullptr;
    SecenekGrubu *m_teslimbox = nullptr;
    SecenekGrubu *m_boxkargo = nullptr;
    QComboBox *m_kargocombo = nullptr;
    QLabel *m_uyarikargo = nullptr;
    QPlainTextEdit *m_aciklamagir = nullptr;
    QLabel *m_indirimBaslik = nullptr;
    QLabel *m_vergiBaslik = nullptr;
    QLabel *m_aratoplaml = nullptr;
    QLabel *m_indiriml = nullptr;
    QLabel *m_nettutarl = nullptr;
    QLabel *m_vergil = nullptr;
    QLabel *m_geneltoplaml = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QAction *m_satirDegistir = nullptr;
    QAction *m_satirSil = nullptr;
    QAction *m_hepsiniSil = nullptr;
};

} // namespace orvan
