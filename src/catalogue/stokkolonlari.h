#pragma once

// The column sets of the three stock grids (stock list, new stocks, campaign
// stocks) as data, and the columns that depend on the user's role.

#include "widgets/gridcolumn.h"

#include <QVector>

namespace orvan {

class Grid;

enum class StokListesiTuru { StokListesi, YeniStoklar, KampanyaliStoklar };

// The caption of the unbound price information column of the stock list.
QString fiyatBilgisiBasligi();   // "Fiyat Bilgisi"

// The stock list, in order: word-wrapped label cells, the availability and flag
// pictures, and the owner-drawn "Fiyat Bilgisi" cell.
QVector<GridColumn> stokKolonlari();
// The new-stock list: plain text cells, the campaign flag as a picture.
QVector<GridColumn> yeniStokKolonlari();
// The campaign list: word-wrapped label cells, picture, new, campaign and
// availability pictures.
QVector<GridColumn> kampanyaliStokKolonlari();

QVector<GridColumn> stokListesiKolonlari(StokListesiTuru tur);

// The role layout of a stock grid after login: salespeople (user types 1 and 2)
// see and may choose KALAN, ALINANSIPARIS and VERILENSIPARIS; user type 4 does
// not see the campaign price and flag (stock and new-stock lists).
void rolKolonlariniUygula(Grid &grid, StokListesiTuru tur, int musteriTipi);

// User type 4 is not offered the campaign stocks page.
bool kampanyaSayfasiGorunur(int musteriTipi);

} // namespace orvan
