#pragma once

// The invoice window "Evrak Ayrıntısı": the invoice's lines, its header (date,
// kind, representative, number, term) and the totals as the server computed them.

#include "server/dataset/dataset.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace orvan {

class AnaPencereBaglami;
class Grid;

class Tayrinti_fatura : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *parent = nullptr);
    ~Tayrinti_fatura() override;

    // Best fit, totals from alt, header from fatura, window size, money format.
    void EnIyile();

    DataSet fatura;
    DataSet alt;
    Grid *cxGrid2() const { return m_grid; }

    QLabel *_tarih;
    QLabel *_evrakcinsi;
    QLabel *_saticiadi;
    QLabel *_evrakno;
    QLabel *_vadegun;
    QLabel *aratoplaml;
    QLabel *indiriml;
    QLabel *nettutarl;
    QLabel *vergil;
    QLabel *geneltoplaml;

    std::function<QRect()> ekranAlani;

private:
    Grid *m_grid;
};

// FaturaAc: loads the invoice's lines and totals on the main connection and shows
// the window modally.
void FaturaAc(AnaPencereBaglami &ana, int idno);

} // namespace orvan
