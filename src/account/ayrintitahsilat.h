#pragma once

// The collection window "Evrak Ayrıntı": the lines of a payment or collection,
// headed by the server's own column names. A collection paid through the virtual
// POS offers "PDF Al", which saves the payment receipt in the Documents folder
// and opens it.

#include "server/dataset/dataset.h"

#include <QDialog>

class QPushButton;

namespace orvan {

class AnaPencereBaglami;
class Grid;
class ServerConnection;

class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget *parent = nullptr);
    ~Tayrinti_tahsilat() override;

    // The money format on TAH, then the grid shows it.
    void EnIyile();
    // "PDF Al": the receipt of sirano through con.
    void belgeyazClick();

    ServerConnection *con = nullptr;   // the main connection
    int sirano = 0;                    // the virtual-POS number; 0 when there is none
    DataSet TAH;

    Grid *cxGrid2() const { return m_grid; }
    QPushButton *belgeyaz() const { return m_belgeyaz; }

private:
    Grid *m_grid;
    QPushButton *m_belgeyaz;
};

// The file of a payment receipt: "sanalposodeme" + number + ".pdf" directly in
// the Documents folder.
QString sanalPosBelgeYolu(int sirano);

// TahsilatAc: loads the collection and its virtual-POS number on the main
// connection and shows the window modally.
void TahsilatAc(AnaPencereBaglami &ana, int idno);

} // namespace orvan
