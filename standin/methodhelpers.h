// Pieces shared by the method groups: who may act for which customer, the
// customer's price rules, and the column sets of stock rows and order lines.
#pragma once

#include "jsontable.h"
#include "methodregistry.h"
#include "resultset.h"
#include "storage.h"

#include <map>
#include <string>

namespace standin {

class DataPacketWriter;

struct UserInfo
{
    int sirano = 0;
    std::string adi;
    int type = 0;
    int carino = 0;
    int saticino = 0;
    bool aktif = false;
};

// The stored user behind a session record (by its Sirano), if active.
bool loadUser(DbConnection &db, int sirano, UserInfo &out);
// A computer ID as the server keys it: upper case, without blanks.
std::string normaliseComputerId(const std::string &id);
// Whether a session record is one this server issued at log-in: its user exists and
// is active, and its password and computer ID are the stored ones. A record that only
// names a user number is not enough to act for that user.
bool sessionIsGenuine(DbConnection &db, const SessionRecord &s);
// A dealer acts for their own customer; a salesperson of type 1 for the
// customers assigned to them; type 2 for every customer.
bool mayActFor(DbConnection &db, const SessionRecord &s, int carino, UserInfo *user = nullptr);
bool customerExists(DbConnection &db, int carino);

std::string nowText();          // "YYYY-MM-DD hh:mm:ss"
std::string dateFromDays(double tdatetime); // days since 1899-12-30 -> "YYYY-MM-DD hh:mm:ss"

struct Pricing
{
    double indirim = 0;  // the customer's general discount, first in the chain
    bool cash = false;   // cash customers get a further 2 %
    std::map<std::string, double> brand;  // brand discount of the customer's group
    std::map<int, double> special;        // customer-specific prices by stock
};

Pricing loadPricing(DbConnection &db, int carino);

// Stock rows: the SELECT list to use, the columns and one row per stock.
extern const char *kStockSelect; // "SELECT ... FROM stok s"
constexpr size_t kStockSearchText = 28; // the folded search text in a row of it
enum class StockList { Search, New, Campaign };
void addStockColumns(ResultSet &rs, StockList list);
// One stock from a row of kStockSelect, priced for the customer, in the columns
// above.
void writeStockRow(DataPacketWriter &w, const DbCell *row, const Pricing &p, StockList list);

struct Prices
{
    double fiyat, ind1, ind2, ind3, ind4, net, kdvDahil, kampFiyat;
};
Prices priceFor(const Pricing &p, int stokno, double listPrice, double kdv,
                const std::string &marka, int kampanya, double kampInd);
// The same with the discount of the stock's brand for the customer's group.
Prices priceFor(const Pricing &p, int stokno, double listPrice, double kdv, double brandRate,
                int kampanya, double kampInd);

// A stock row in parts, for a writer that keeps the customer-independent cells
// of a stock once written: the head (STOK_STOKNO to KDV), the customer's prices
// and discounts, the middle (K to KAMPFIYAT), the net prices and the discount
// text, the tail (DURUM to VERILENSIPARIS), then the cells of the list.
struct StockFacts
{
    int stokno = 0;
    double listPrice = 0;
    double kdv = 0;
    int kampanya = 0;
    double kampInd = 0;
};
enum class StockCells { Head, Middle, Tail };
StockFacts stockFacts(const DbCell *row);
Prices stockPrices(const Pricing &p, const StockFacts &f, double brandRate, StockList list);
void writeStockCells(DataPacketWriter &w, const DbCell *row, const StockFacts &f,
                     StockCells which);
// The customer's cells after the head (Head) or after the middle (Tail).
void writeStockPrices(DataPacketWriter &w, const Prices &x, StockCells which);
void writeStockListCells(DataPacketWriter &w, const StockFacts &f, const Prices &x,
                         StockList list);
// Cells in each part, in the order written.
constexpr size_t kStockHeadCells = 20, kStockPriceCells = 5, kStockMiddleCells = 4,
                 kStockNetCells = 3, kStockTailCells = 5;

// Order lines (order detail, balances, order history).
extern const char *kOrderLineSelect; // joins siparis_satir, siparis, stok, cari
void addOrderLineColumns(ResultSet &rs);
// The cells of one order line from a row of kOrderLineSelect, in the columns above.
void writeOrderLine(JsonTableWriter &w, const DbCell *row);

} // namespace standin
