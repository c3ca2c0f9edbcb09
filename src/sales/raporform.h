#pragma once

// The report window "Raporlar": orders received and stocks sold between two
// dates. "Göster" loads the report of the current tab; the received orders are
// grouped by salesperson with a footer per group (sum of TUTAR, count of TARIH)
// and shown collapsed after each load.

#include "server/dataset/dataset.h"

#include <QDialog>

#include <memory>

class QDateEdit;
class QPushButton;
class QTabWidget;

namespace orvan {

class Grid;
class ServerConnection;
class TSonucBilgisi;

class Traporform : public QDialog
{
    Q_OBJECT
public:
    // bag: a connection of the window's own (a clone of the main connection);
    // sbilgi: the main window's session record, only read.
    Traporform(std::unique_ptr<ServerConnection> bag, const TSonucBilgisi &sbilgi,
               QWidget *parent = nullptr);
    ~Traporform() override;

    // "Göster": the report of the current tab for the two dates as chosen.
    void Button1Click();

    QDateEdit *tarih1() const { return m_tarih1; }
    QDateEdit *tarih2() const { return m_tarih2; }
    QPushButton *Button1() const { return m_button1; }
    QTabWidget *PageControl1() const { return m_sayfalar; }
    QWidget *tabsiparis() const { return m_tabsiparis; }
    QWidget *tabstok() const { return m_tabstok; }
    Grid *siparisGrid() const { return m_siparisGrid; }
    Grid *stokGrid() const { return m_stokGrid; }
    DataSet &siparis() { return m_siparis; }
    DataSet &stok() { return m_stok; }

private:
    void yukle(bool siparisler);

    std::unique_ptr<ServerConnection> m_bag;
    const TSonucBilgisi &m_sbilgi;
    DataSet m_siparis;
    DataSet m_stok;

    QDateEdit *m_tarih1 = nullptr;
    QDateEdit *m_tarih2 = nullptr;
    QPushButton *m_button1 = nullptr;
    QTabWidget *m_sayfalar = nullptr;
    QWidget *m_tabsiparis = nullptr;
    QWidget *m_tabstok = nullptr;
    Grid *m_siparisGrid = nullptr;
    Grid *m_stokGrid = nullptr;
};

// "Raporlar" of the main window: the window with a clone of the main connection
// and the session record, shown modally (maximised).
void raporlariGoster(QWidget *sahip, const ServerConnection &bagc, const TSonucBilgisi &sbilgi);

} // namespace orvan
