// The basket and the order: amounts computed by the server, the order made of
// exactly the selected lines in one transaction, concurrent changes, balances,
// and the notifications on the channel "Kozalak".
#include "standintestutil.h"

#include "sqlitestorage.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace standin;
using namespace standintest;

// One test server, started once in initTestCase, serves every slot, so database rows such as saved
// orders stay from one slot to the next. Only the baskets of customers 1 to 3 and the fault hook
// are reset before each slot.
class TestStandinBasket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void dealerLineUsesServerPricesAndAmounts();
    void salespersonPriceAndForeignCustomerRefused();
    void orderTakesSelectedLinesOnly();
    void lineNumbersNeverReused();
    void oldDatabaseMigratedAtStart();
    void orderIsAtomicUnderAFailure_data();
    void orderIsAtomicUnderAFailure();
    void concurrentAddsLoseAndDoubleNothing();
    void concurrentOrdersSaveOnce();
    void balanceChanges();
    void channelDeliversBasketChangesAndBroadcasts();

private:
    // Runs a query on a pooled connection and returns its first cell as an integer, so it serves
    // both count(*) and single-value reads such as miktar.
    int64_t count(const std::string &sql, std::vector<DbValue> p = {});
    // Builds the comma-separated parameter list of SepetEkle2: session, customer, stock, the two
    // strings "B" and "N", quantity, 18, price, discount, the user again and four zeros. The price
    // defaults to 1 and the discount to 0. SepetGuncelle2 reuses this list with its trailing zeros
    // rewritten.
    std::string addArgs(int user, int carino, int stokno, double qty, double price = 1,
                        double ind = 0);
    // Reduces an answer to one integer so the tests can compare results with plain numbers: 1 or 0
    // for a boolean, the number itself for an integer, 0 for an empty result, and a negative code
    // for a failed or non-200 reply.
    int call(HttpClient &c, const std::string &m, const std::string &p);
    // Shared by all slots; initTestCase starts it before any other slot runs.
    Server m_srv;
    // Up to 40 stock numbers in ascending order. Indexes up to 30 are used later, and the stock at
    // index 30 must differ from those at 0 to 19.
    std::vector<int> m_stocks;
};

int64_t TestStandinBasket::count(const std::string &sql, std::vector<DbValue> p)
{
    auto db = m_srv.server->context().pool.acquire();
    return db->scalar(sql, p).toInt();
}

std::string TestStandinBasket::addArgs(int user, int carino, int stokno, double qty,
                                       double price, double ind)
{
    return session(user, carino) + "," + std::to_string(carino) + "," + std::to_string(stokno)
           + ",\"B\",\"N\"," + shortestDouble(qty) + ",18," + shortestDouble(price) + ","
           + shortestDouble(ind) + "," + std::to_string(user) + ",0,0,0,0";
}

int TestStandinBasket::call(HttpClient &c, const std::string &m, const std::string &p)
{
    ClientResponse r = c.call(m, p);
    // An HTTP error becomes -(status + 1), so it can never be mistaken for 0 or 1: a 400 gives
    // -401 and a 403 gives -404.
    if (!r.ok || r.status != 200)
        return -r.status - 1;
    JsonValue v = result(r);
    // Methods that answer with an empty array, such as SepetSecimGuncelle, therefore give 0.
    if (v.array().empty())
        return 0;
    const JsonValue &x = v.array().back();
    // Only the last element of the result array counts.
    return x.isBool() ? (x.toBool() ? 1 : 0) : int(x.toInt64());
}

void TestStandinBasket::initTestCase()
{
    QVERIFY(m_srv.start(400, 6));
    auto db = m_srv.server->context().pool.acquire();
    // The first 40 stocks by number are remembered, so every slot uses the same stocks.
    for (const auto &r : db->query("SELECT stokno FROM stok ORDER BY stokno LIMIT 40").rows)
        m_stocks.push_back(int(r[0].toInt()));
}

void TestStandinBasket::init()
{
    // Clears any injected failure left behind by a slot that stopped early, so it cannot break the
    // next slot.
    m_srv.server->context().faultHook = nullptr;
    auto db = m_srv.server->context().pool.acquire();
    // Only the baskets are emptied. Orders, order lines and customer 4's basket stay as earlier
    // slots left them.
    db->exec("DELETE FROM sepet WHERE carino IN (1, 2, 3)");
}

void TestStandinBasket::dealerLineUsesServerPricesAndAmounts()
{
    HttpClient c = m_srv.client();
    const int stok = m_stocks[0];
    // The dealer sends a price of 1: the server uses the customer's own price.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, stok, 2, 1, 99)), 1);
    // SepetVer2 answers with the basket as a data packet string in the first element of the
    // result.
    Packet p = readPacket(result(c.call("SepetVer2", "1")).array().at(0).toString());
    QCOMPARE(p.rows.size(), size_t(1));
    const auto &row = p.rows[0];
    double fiyat = std::stod(row.at("BIRIMFIYAT"));
    QVERIFY(fiyat > 1);
    // The expected net is rebuilt here as quantity × price, then each non-zero rate of the line
    // taken off what is left. For example, price 100 and quantity 2 give 200; rates of 10 and 5
    // give 200 − 20 = 180, then 180 − 9 = 171.
    double x = fiyat * 2;
    for (const char *f : {"INDIRIMORANI1", "INDIRIMORANI2", "INDIRIMORANI3", "INDIRIMORANI4"}) {
        double r = std::stod(row.at(f));
        if (r > 0)
            x -= x * r / 100;
    }
    double net = std::stod(row.at("NETTUTAR"));
    // The server must round the net to cents exactly as this test does.
    QCOMPARE(net, std::round(x * 100) / 100);
    // The gross amount is price × 2 rounded to cents: round(fiyat × 200) / 100.
    QCOMPARE(std::stod(row.at("TUTAR")), std::round(fiyat * 200) / 100);
    // The gross amount minus the discount amount must equal the net within half a cent.
    QVERIFY(std::fabs(std::stod(row.at("TUTAR")) - std::stod(row.at("INDIRIMTUTAR")) - net)
            < 0.005);
    // The VAT is worked out from the rounded net unit price. For example, a net of 171 gives a
    // unit of 85.5; at 20% VAT that is 102.6 including VAT, twice that is 205.2, and 205.2 − 171 =
    // 34.2.
    double unit = std::round(net / 2 * 100) / 100;
    double kdvDahil = std::round(unit * (1 + std::stod(row.at("KDV")) / 100) * 100) / 100;
    QVERIFY(std::fabs(std::stod(row.at("VERGITUTARI"))
                      - (std::round(kdvDahil * 2 * 100) / 100 - net))
            < 0.005);
    // A new line starts out selected.
    QCOMPARE(row.at("SEC"), std::string("1"));

    // Adding the same stock again adds to that line; changing sets the quantity.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, stok, 3)), 1);
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1"), int64_t(1));
    // 2 from the first add plus 3 from the second gives 5, still on one line.
    QCOMPARE(count("SELECT miktar FROM sepet WHERE carino = 1"), int64_t(5));
    std::string line = row.at("SIRANO");
    // SepetGuncelle2 takes the same list as SepetEkle2, except that the first of the four trailing
    // zeros carries the basket line number. The stock is sent as 0 and the quantity as 7.
    std::string change = addArgs(Bayi, 1, 0, 7);
    // rfind picks the final ",0,0,0,0", which is 8 characters long, so nothing earlier in the list
    // is touched.
    change.replace(change.rfind(",0,0,0,0"), 8, "," + line + ",0,0,0");
    QCOMPARE(call(c, "SepetGuncelle2", change), 1);
    QCOMPARE(count("SELECT miktar FROM sepet WHERE carino = 1"), int64_t(7));
    // Changing the quantity keeps the line's unit price.
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1 AND birimfiyat = ?", {fiyat}),
             int64_t(1));

    // Quantities that make no sense are refused with 0 and change nothing.
    for (double bad : {0.0, -3.0, 1e12})
        QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, stok, bad)), 0);
    // A stock number that does not exist is refused with 0, just like the bad quantities above.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, 99999999, 1)), 0);

    // Deselecting answers with an empty result, which call reports as 0, so the effect is read
    // from the database.
    QCOMPARE(call(c, "SepetSecimGuncelle", line + ",0"), 0);
    QCOMPARE(count("SELECT sec FROM sepet WHERE carino = 1"), int64_t(0));
    // A selection flag other than 0 or 1 is answered with HTTP 400, which call reports as -401.
    QCOMPARE(call(c, "SepetSecimGuncelle", line + ",2"), -401);
    // Deleting a line takes the session, the line number and the string "B-N".
    QCOMPARE(call(c, "SepetSatirSil", session(Bayi, 1) + "," + line + ",\"B-N\""), 1);
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1"), int64_t(0));
}

void TestStandinBasket::salespersonPriceAndForeignCustomerRefused()
{
    HttpClient c = m_srv.client();
    // A salesperson of type 2 may set the price; the amounts follow it.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Mudur, 2, m_stocks[1], 2, 100, 10)), 1);
    // With price 100, quantity 2 and discount 10, the gross is 200 and the net is 200 − 20 = 180.
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 2 AND birimfiyat = 100"
                   " AND tutar = 200 AND nettutar = 180"),
             int64_t(1));
    // A dealer cannot touch another customer's basket; a passive user's record is
    // refused outright (403).
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 2, m_stocks[2], 1)), 0);
    // The answer is 403, which call reports as -404.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Pasif, 4, m_stocks[2], 1)), -404);
    // Clearing another customer's basket as a dealer answers 0 and leaves its line in place; the
    // same call in the salesperson's session empties it.
    QCOMPARE(call(c, "SepetHepsiniSil", session(Bayi, 2)), 0);
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 2"), int64_t(1));
    QCOMPARE(call(c, "SepetHepsiniSil", session(Mudur, 2)), 1);
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 2"), int64_t(0));
}

void TestStandinBasket::orderTakesSelectedLinesOnly()
{
    HttpClient c = m_srv.client();
    // Four lines with quantities 1 to 4 on the first four stocks.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[size_t(k)], k + 1)), 1);
    auto db = m_srv.server->context().pool.acquire();
    // Ordered by line number, so the rows come back in the order they were added and can be
    // indexed below.
    QueryResult lines = db->query("SELECT sirano, stokno, miktar, nettutar FROM sepet"
                                  " WHERE carino = 1 ORDER BY sirano");
    QCOMPARE(lines.rows.size(), size_t(4));
    // Deselect lines 2 and 4.
    for (size_t k : {size_t(1), size_t(3)})
        call(c, "SepetSecimGuncelle", lines.rows[k][0].toText() + ",0");
    // Counted before saving, because orders from earlier slots stay in the table.
    const int64_t ordersBefore = count("SELECT count(*) FROM siparis");
    // The parameters are the session, three values of 1, 2 and 1, a JSON note whose \r\n escapes
    // must arrive as a real CR LF, the giver 1, and the lowest cargo firm of type 1.
    ClientResponse r = c.call("SiparisKaydet", session(Bayi, 1)
                                                   + ",1,2,1,\"Not satırı 1\\r\\nsatır 2\",1,"
                                                   + db->scalar("SELECT min(sirano) FROM "
                                                                "kargo_firma WHERE tur = 1")
                                                         .toText());
    QCOMPARE(r.status, 200);
    QVERIFY(result(r).array().at(0).toBool());
    QCOMPARE(count("SELECT count(*) FROM siparis"), ordersBefore + 1);
    // The new order is taken to be the one with the largest idno.
    int64_t idno = count("SELECT max(idno) FROM siparis");
    // Ordered by stokhar_no, so the lines come in the order they were saved and match basket rows
    // 0 and 2, the two still selected.
    QueryResult ordered = db->query("SELECT stokno, miktar, nettutar, kalan FROM siparis_satir"
                                    " WHERE idno = ? ORDER BY stokhar_no",
                                    {idno});
    QCOMPARE(ordered.rows.size(), size_t(2));
    for (size_t k = 0; k < 2; ++k) {
        const DbRow &src = lines.rows[k * 2];
        QCOMPARE(ordered.rows[k][0].toInt(), src[1].toInt());
        QCOMPARE(ordered.rows[k][1].toDouble(), src[2].toDouble());
        QCOMPARE(ordered.rows[k][2].toDouble(), src[3].toDouble());
        // The remaining quantity equals the ordered quantity, because nothing has been delivered
        // yet.
        QCOMPARE(ordered.rows[k][3].toDouble(), src[2].toDouble()); // all still open
    }
    // The note must come back with the CR LF decoded from the JSON escape.
    QCOMPARE(db->scalar("SELECT aciklama FROM siparis WHERE idno = ?", {idno}).toText(),
             std::string("Not satırı 1\r\nsatır 2"));
    // The basket keeps exactly the unselected lines.
    QueryResult left = db->query("SELECT sirano FROM sepet WHERE carino = 1 ORDER BY sirano");
    // Only the two deselected lines are left in the basket, and they keep their line numbers.
    QCOMPARE(left.rows.size(), size_t(2));
    QCOMPARE(left.rows[0][0].toInt(), lines.rows[1][0].toInt());
    QCOMPARE(left.rows[1][0].toInt(), lines.rows[3][0].toInt());
    // Nothing selected, or an unknown cargo firm: false and nothing saved.
    call(c, "SepetSecimGuncelle", lines.rows[1][0].toText() + ",0");
    // With both remaining lines deselected, nothing is selected, so the save at the next line must
    // fail even though firm 1 is a valid firm.
    call(c, "SepetSecimGuncelle", lines.rows[3][0].toText() + ",0");
    QCOMPARE(call(c, "SiparisKaydet", session(Bayi, 1) + ",1,2,1,\"\",1,1"), 0);
    // One line is selected again, so the next save is refused only because cargo firm 9999 is
    // unknown.
    call(c, "SepetSecimGuncelle", lines.rows[1][0].toText() + ",1");
    QCOMPARE(call(c, "SiparisKaydet", session(Bayi, 1) + ",1,2,1,\"\",1,9999"), 0);
    // Another user given as the giver of the order: refused like any other bad argument.
    const std::string firma =
        db->scalar("SELECT min(sirano) FROM kargo_firma WHERE tur = 1").toText();
    // The fifth value names the giver of the order; here it is the salesperson's id while the
    // session is the dealer's.
    QCOMPARE(call(c, "SiparisKaydet",
                  session(Bayi, 1) + ",1,2,1,\"\"," + std::to_string(Mudur) + "," + firma),
             0);
    // None of the three refused saves added an order.
    QCOMPARE(count("SELECT count(*) FROM siparis"), ordersBefore + 1);
    // The order shows up with its lines and footer.
    Table prev = readTable(result(c.call("OncekiSiparisler", "1")).array().at(0));
    // The newest order comes first in the order history.
    QCOMPARE(prev.rows.front().at("IDNO").toInt64(), idno);
    // The order footer is an object whose fields member carries the status text.
    JsonValue dip = result(c.call("SiparisAytintisiDip", "0," + std::to_string(idno)));
    QCOMPARE(dip.array().at(0).member("fields")->member("FDurumu")->toString(),
             std::string("Alındı"));
}

void TestStandinBasket::lineNumbersNeverReused()
{
    HttpClient c = m_srv.client();
    // The newest line number in customer 1's basket; each step below compares against it.
    auto newest = [this] { return count("SELECT max(sirano) FROM sepet WHERE carino = 1"); };
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[0], 1)), 1);
    // The number of a line that is about to be deleted.
    const int64_t deleted = newest();
    QCOMPARE(call(c, "SepetSatirSil",
                  session(Bayi, 1) + "," + std::to_string(deleted) + ",\"B-N\""),
             1);
    // A new line must get a number above the deleted one, which shows the numbers are not given
    // out as largest + 1.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[1], 1)), 1);
    const int64_t ordered = newest();
    QVERIFY(ordered > deleted);

    // An ordered line leaves the basket; its number does not come back either.
    const std::string firma = std::to_string(
        count("SELECT min(sirano) FROM kargo_firma WHERE tur = 1"));
    // Saving the order moves the only line out of the basket.
    QCOMPARE(call(c, "SiparisKaydet", session(Bayi, 1) + ",1,2,1,\"\",1," + firma), 1);
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1"), int64_t(0));
    // Even with the basket empty, the next number stays above the number of the line that was
    // ordered.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[2], 1)), 1);
    QVERIFY(newest() > ordered);
}

void TestStandinBasket::oldDatabaseMigratedAtStart()
{
    // A separate server, so rebuilding its database file cannot disturb m_srv.
    Server srv;
    QVERIFY(srv.start(60, 2));
    const std::string path = (srv.dir.path() + "/test.db").toStdString();
    // Stops this server so the database file can be rebuilt directly while no server is using it.
    srv.server.reset();

    // The basket as older stand-ins kept it: the next number was the largest + 1.
    std::vector<int64_t> lines;
    int64_t orderedNumber = 0;
    {
        // Opens the stored file directly, without a server in front of it.
        SqliteStorage storage(path);
        auto db = storage.connect();
        // The table's own CREATE statement is rewritten: " AUTOINCREMENT" (14 characters) is
        // dropped and the first "sepet" (5 characters) becomes sepet_eski.
        std::string sql = db->scalar("SELECT sql FROM sqlite_master WHERE name = 'sepet'")
                              .toText();
        sql.replace(sql.find(" AUTOINCREMENT"), 14, "");
        sql.replace(sql.find("sepet"), 5, "sepet_eski");
        db->exec(sql);
        // The rows are copied, the old table replaced and the new one renamed back. Without
        // AUTOINCREMENT, SQLite gives new rows the largest rowid + 1.
        db->exec("INSERT INTO sepet_eski SELECT * FROM sepet");
        db->exec("DROP TABLE sepet");
        db->exec("ALTER TABLE sepet_eski RENAME TO sepet");
        // Removing the sqlite_sequence entries drops the stored counter, just as a table that
        // never had AUTOINCREMENT would have none.
        db->exec("DELETE FROM sqlite_sequence WHERE name IN ('sepet', 'sepet_eski')");
        for (const DbRow &r : db->query("SELECT sirano FROM sepet ORDER BY sirano").rows)
            lines.push_back(r[0].toInt());
        QVERIFY(!lines.empty());
        // A line ordered earlier had a number above every line still in a basket.
        orderedNumber = lines.back() + 50;
        // Gives one existing order line a basket line number 50 above every line still in a
        // basket. Exactly one row must change.
        QCOMPARE(db->exec("UPDATE siparis_satir SET sepetsirano = ? WHERE stokhar_no ="
                          " (SELECT min(stokhar_no) FROM siparis_satir)",
                          {orderedNumber}),
                 int64_t(1));
    }

    // Restarting runs the migration on the rebuilt file.
    QVERIFY(srv.start(60, 2));
    auto db = srv.server->context().pool.acquire();
    // After the restart, the table must be declared with AUTOINCREMENT again.
    QVERIFY(db->scalar("SELECT sql FROM sqlite_master WHERE name = 'sepet'")
                .toText()
                .find("AUTOINCREMENT")
            != std::string::npos);
    std::vector<int64_t> kept;
    for (const DbRow &r : db->query("SELECT sirano FROM sepet ORDER BY sirano").rows)
        kept.push_back(r[0].toInt());
    // The migration keeps every existing line number unchanged.
    QVERIFY(kept == lines);
    HttpClient c = srv.client();
    db->exec("DELETE FROM sepet WHERE carino = 1");
    const int stokno = int(db->scalar("SELECT min(stokno) FROM stok").toInt());
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, stokno, 1)), 1);
    // A new line must be numbered above the number of the ordered line, not just above the lines
    // still in a basket.
    QVERIFY(db->scalar("SELECT sirano FROM sepet WHERE carino = 1").toInt() > orderedNumber);
}

void TestStandinBasket::orderIsAtomicUnderAFailure_data()
{
    // Each data row names one point at which the server calls the fault hook while saving an
    // order.
    QTest::addColumn<QString>("point");
    QTest::newRow("after the order insert") << "SiparisKaydet.afterOrderInsert";
    QTest::newRow("before the basket update") << "SiparisKaydet.beforeBasketUpdate";
}

void TestStandinBasket::orderIsAtomicUnderAFailure()
{
    QFETCH(QString, point);
    HttpClient c = m_srv.client();
    // Stocks 5 to 7, so these lines do not fall on stocks the earlier slots used.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[size_t(k + 5)], 1)), 1);
    // Counted before the failing save, so the rollback can be checked against these totals.
    const int64_t orders = count("SELECT count(*) FROM siparis");
    const int64_t lines = count("SELECT count(*) FROM siparis_satir");
    const std::string wanted = point.toStdString();
    // The hook throws only when the server reaches the named point, so the order save fails in the
    // middle.
    m_srv.server->context().faultHook = [wanted](const char *p) {
        if (wanted == p)
            throw std::runtime_error("injected failure");
    };
    ClientResponse r = c.call("SiparisKaydet", session(Bayi, 1) + ",1,2,1,\"x\",1,1");
    // The thrown exception must come back as HTTP 500 with its message in the body.
    QCOMPARE(r.status, 500);
    QVERIFY(r.body.find("injected failure") != std::string::npos);
    QCOMPARE(count("SELECT count(*) FROM siparis"), orders);
    QCOMPARE(count("SELECT count(*) FROM siparis_satir"), lines);
    // Everything is rolled back: no order, no order lines, and all three basket lines still there
    // and selected.
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1 AND sec = 1"), int64_t(3));
    // Without the failure the same basket is ordered once.
    m_srv.server->context().faultHook = nullptr;
    // The same call, run again after the failure, saves the order once.
    QCOMPARE(call(c, "SiparisKaydet", session(Bayi, 1) + ",1,2,1,\"x\",1,1"), 1);
    // Each of the three basket lines becomes one order line, and the basket is emptied.
    QCOMPARE(count("SELECT count(*) FROM siparis_satir"), lines + 3);
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1"), int64_t(0));
}

void TestStandinBasket::concurrentAddsLoseAndDoubleNothing()
{
    // 20 clients: each adds its own stock 3 times and a shared stock 5 times.
    const int clients = 20;
    // Atomic, because all 20 threads increment it at the same time.
    std::atomic_int failures{0};
    std::vector<std::thread> threads;
    // The stock every client adds to; the test expects its single line to end up with 20 × 5 =
    // 100.
    const int shared = m_stocks[30];
    for (int k = 0; k < clients; ++k) {
        threads.emplace_back([&, k] {
            // Each thread uses its own connection, so the adds reach the server as separate
            // requests at the same time.
            HttpClient c("127.0.0.1", m_srv.server->appPort());
            for (int n = 0; n < 5; ++n) {
                // Over 5 rounds, a thread adds its own stock in the first 3 rounds and the shared
                // stock in every round.
                if (n < 3 && call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[size_t(k)], 1)) != 1)
                    ++failures;
                if (call(c, "SepetEkle2", addArgs(Bayi, 1, shared, 1)) != 1)
                    ++failures;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    QCOMPARE(failures.load(), 0);
    // One line per client's own stock plus the single shared line gives 21 rows.
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1"), int64_t(clients + 1));
    QCOMPARE(count("SELECT miktar FROM sepet WHERE carino = 1 AND stokno = ?", {shared}),
             int64_t(clients * 5));
    // Every own-stock line must hold exactly 3: no add lost and none applied twice.
    QCOMPARE(count("SELECT count(*) FROM sepet WHERE carino = 1 AND stokno <> ? AND miktar <> 3",
                   {shared}),
             int64_t(0));
}

void TestStandinBasket::concurrentOrdersSaveOnce()
{
    HttpClient c = m_srv.client();
    // Five lines with quantity 2 each, all selected.
    for (int k = 0; k < 5; ++k)
        QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[size_t(k)], 2)), 1);
    const int64_t lines = count("SELECT count(*) FROM siparis_satir");
    std::atomic_int saved{0};
    std::vector<std::thread> threads;
    // Six threads save the same basket at once, each on its own connection.
    for (int k = 0; k < 6; ++k) {
        threads.emplace_back([&] {
            HttpClient cc("127.0.0.1", m_srv.server->appPort());
            if (call(cc, "SiparisKaydet", session(Bayi, 1) + ",1,2,1,\"\",1,1") == 1)
                ++saved;
        });
    }
    for (auto &t : threads)
        t.join();
    // Only one save may succeed.
    QCOMPARE(saved.load(), 1);
    // The successful save adds exactly the five lines once.
    QCOMPARE(count("SELECT count(*) FROM siparis_satir"), lines + 5);
}

void TestStandinBasket::balanceChanges()
{
    HttpClient c = m_srv.client();
    auto db = m_srv.server->context().pool.acquire();
    // Uses any open order line of customer 1 that is already in the database; customer 1 still has
    // orders from the earlier slots.
    QueryResult q = db->query("SELECT stokhar_no, stokno, teslimedilen, birimfiyat FROM"
                              " siparis_satir WHERE carino = 1 AND kalan > 0 LIMIT 1");
    QVERIFY(!q.empty());
    const std::string no = q.rows[0][0].toText(), stok = q.rows[0][1].toText();
    const double teslim = q.rows[0][2].toDouble();
    // Parameters: session for customer 1, the stock, 0, the order line number, then the quantity n
    // twice and "B".
    auto args = [&](int user, const std::string &stokno, double n) {
        return session(user, 1) + "," + stokno + ",0," + no + "," + shortestDouble(n) + ","
               + shortestDouble(n) + ",\"B\"";
    };
    // Setting the remaining quantity to 5 makes the line's quantity the delivered amount plus 5.
    QCOMPARE(call(c, "BakiyeDegistir", args(Bayi, stok, 5)), 1);
    QCOMPARE(db->scalar("SELECT kalan FROM siparis_satir WHERE stokhar_no = ?", {q.rows[0][0]})
                 .toDouble(),
             5.0);
    QCOMPARE(db->scalar("SELECT miktar FROM siparis_satir WHERE stokhar_no = ?", {q.rows[0][0]})
                 .toDouble(),
             teslim + 5);
    // The check rests on ownership: a different dealer is refused, and so is a stock that is not
    // on the line.
    QCOMPARE(call(c, "BakiyeDegistir", args(Bayi4, stok, 3)), 0);     // not their order
    QCOMPARE(call(c, "BakiyeDegistir", args(Bayi, "99999999", 3)), 0); // another stock
    // Two more values, 50 and a rate, follow the same arguments. The rate 150 in the salesperson's
    // call is stored as 100.
    QCOMPARE(call(c, "BakiyeFiyatDegistir", args(Bayi, "0", 5) + ",50,10"), 0); // dealers don't
    QCOMPARE(call(c, "BakiyeFiyatDegistir", args(Mudur, "0", 5) + ",50,150"), 1);
    QCOMPARE(db->scalar("SELECT ind1 FROM siparis_satir WHERE stokhar_no = ?", {q.rows[0][0]})
                 .toDouble(),
             100.0); // a rate above 100 is taken as 100
    // Called with 5, BakiyeDuzenle still leaves nothing remaining on the line.
    QCOMPARE(call(c, "BakiyeDuzenle", args(Bayi, stok, 5)), 1);
    QCOMPARE(db->scalar("SELECT kalan FROM siparis_satir WHERE stokhar_no = ?", {q.rows[0][0]})
                 .toDouble(),
             0.0);
    // A line with nothing left no longer appears among customer 1's open balances.
    Table open = readTable(result(c.call("BakiyelerVer2", "1")).array().at(0));
    for (const auto &row : open.rows)
        QVERIFY(row.at("STOKHAR_NO").toInt64() != std::stoll(no));
}

void TestStandinBasket::channelDeliversBasketChangesAndBroadcasts()
{
    // A client with a value of 5000, so a poll can wait for its answer.
    HttpClient poller = m_srv.client(5000);
    // Builds the ConsumeClientChannel parameters: channel, "KozalakId", callback id, channel
    // again, token and the answer to the last message.
    auto consume = [&](const std::string &channel, const std::string &cb,
                       const std::string &answer, const std::string &token = "tok-1") {
        return poller.call("ConsumeClientChannel",
                           "\"" + channel + "\",\"KozalakId\",\"" + cb + "\",\"" + channel
                               + "\",\"" + token + "\"," + answer,
                           "DSAdmin");
    };
    // A poll before registering is refused, so the client registers anew.
    QCOMPARE(consume("", "", "null", "never-registered").status, 400);
    // Registering joins channel "Kozalak" under callback cb-1.
    ClientResponse reg = consume("Kozalak", "cb-1", "null");
    QCOMPARE(reg.status, 200);
    // The registration answer must match byte for byte.
    QCOMPARE(reg.body, std::string("{\"result\":[{\"invoke\":[\"cb-1\",{\"created\":true},1]}]}"));
    // Nothing happens: the poll times out.
    ClientResponse idle = consume("", "", "true");
    // With nothing queued, a poll ends with a timeout object.
    QCOMPARE(idle.body, std::string("{\"result\":[{\"timeout\":true}]}"));
    // A basket change while nobody polls is kept and delivered by the next poll.
    HttpClient c = m_srv.client();
    // This basket change happens while no poll is waiting.
    QCOMPARE(call(c, "SepetEkle2", addArgs(Bayi, 1, m_stocks[3], 1)), 1);
    // The next poll receives the queued basket change, carrying the customer number and the
    // channel.
    ClientResponse msg = consume("", "", "null");
    QVERIFY2(msg.body.find("\"broadcast\":[{\"olay\":\"sepet\",\"carino\":1},1]")
                 != std::string::npos,
             msg.body.c_str());
    QVERIFY(msg.body.find("\"channel\":\"Kozalak\"") != std::string::npos);
    // A broadcast during a waiting poll answers it at once.
    std::thread later([&] {
        // Waits 200 ms so that the poll below is already waiting when the broadcast is sent.
        QThread::msleep(200);
        HttpClient b = m_srv.client();
        ClientResponse r = b.call("BroadcastToChannel", "\"Kozalak\",{\"x\":[1,2]}", "DSAdmin");
        QCOMPARE(r.body, std::string("{\"result\":[true]}"));
    });
    QElapsedTimer t;
    t.start();
    ClientResponse live = consume("", "", "true");
    later.join();
    // The poll must be answered soon after the 200 ms delay rather than waiting until it times
    // out.
    QVERIFY(t.elapsed() < 1400);
    QCOMPARE(live.body,
             std::string("{\"result\":[{\"broadcast\":[{\"x\":[1,2]},1],\"channel\":\"Kozalak\"}]}"));

    // A burst of price changes, during a waiting poll and while nobody polls, reaches
    // the client once; a different message in the burst keeps its own place.
    for (bool waiting : {true, false}) {
        // In the waiting round, the burst starts after 200 ms while the poll is open; otherwise
        // the test joins the thread before polling.
        std::thread burst([&] {
            if (waiting)
                QThread::msleep(200);
            HttpClient b = m_srv.client();
            // 20 identical "fiyat" messages, with one "haber" sent right after the sixth.
            for (int k = 0; k < 20; ++k) {
                b.call("BroadcastToChannel", "\"Kozalak\",{\"olay\":\"fiyat\"}", "DSAdmin");
                if (k == 5)
                    b.call("BroadcastToChannel", "\"Kozalak\",{\"olay\":\"haber\"}", "DSAdmin");
            }
        });
        if (!waiting)
            burst.join();
        // The first poll must deliver "fiyat" and the second "haber". The third must time out, so
        // the 20 price messages reach the client as one.
        ClientResponse first = consume("", "", "true");
        if (waiting)
            burst.join();
        QVERIFY2(first.body.find("fiyat") != std::string::npos, first.body.c_str());
        ClientResponse second = consume("", "", "true");
        QVERIFY2(second.body.find("haber") != std::string::npos, second.body.c_str());
        ClientResponse third = consume("", "", "true");
        QCOMPARE(third.body, std::string("{\"result\":[{\"timeout\":true}]}"));
    }
}

QTEST_MAIN(TestStandinBasket)
#include "tst_standin_basket.moc"
