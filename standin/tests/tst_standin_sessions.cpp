// A session record acts for its user only when it is the one log-in issued: a record
// that names a user number with a wrong password or computer ID, an unknown or an
// inactive user, is refused by every method that takes one, and changes nothing.
// Methods that carry a customer or user number never widen it to "everybody".
#include "standintestutil.h"

#include <QtTest>

using namespace standin;
using namespace standintest;

// Every test in this class talks to one Server started in initTestCase, so rows changed by one
// data row stay changed for the next. QtTest runs initTestCase before any data function, which is
// why the data functions can read the ids found there.
class TestStandinSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void forgedRecordRefused_data();
    void forgedRecordRefused();
    void noWildcardCustomer_data();
    void noWildcardCustomer();

private:
    std::string scalar(const std::string &sql);
    std::string dataFingerprint();
    Server m_srv;
    std::string m_line, m_balanceLine, m_order, m_invoice;
};

// Borrows a connection from the server's own pool and returns the query's result as text, so the
// tests read the same database the server writes.
std::string TestStandinSessions::scalar(const std::string &sql)
{
    auto db = m_srv.server->context().pool.acquire();
    return db->scalar(sql).toText();
}

// Everything a method with a session record could change: baskets, orders, their
// lines and open balances.
std::string TestStandinSessions::dataFingerprint()
{
    // Counts and total() sums are joined into one text, so any added, removed or altered row in
    // sepet, siparis or siparis_satir changes the string. total() gives 0 rather than null on an
    // empty table, so the joined text never turns null.
    return scalar("SELECT (SELECT count(*) || ':' || total(miktar) || ':' || total(birimfiyat)"
                  " || ':' || total(sec) FROM sepet) || '|' || (SELECT count(*) FROM siparis)"
                  " || '|' || (SELECT count(*) || ':' || total(kalan) || ':'"
                  " || total(birimfiyat) || ':' || total(ind1) FROM siparis_satir)");
}

void TestStandinSessions::initTestCase()
{
    QVERIFY(m_srv.start(200));
    // The lowest id is taken each time, so every run picks the same rows.
    m_line = scalar("SELECT min(sirano) FROM sepet WHERE carino = 1");
    // Only a line with kalan > 0 gives the balance methods something to change.
    m_balanceLine = scalar("SELECT min(stokhar_no) FROM siparis_satir WHERE carino = 1"
                           " AND kalan > 0");
    m_order = scalar("SELECT min(idno) FROM siparis WHERE carino = 1");
    // fatura_satir has its carino reached through ekstre, so the invoice is found by that join.
    m_invoice = scalar("SELECT min(f.idno) FROM fatura_satir f JOIN ekstre e"
                       " ON e.idno = f.idno WHERE e.carino = 1");
    // An empty id would leave a gap in every parameter list built from these fields.
    QVERIFY(!m_line.empty() && !m_balanceLine.empty() && !m_order.empty()
            && !m_invoice.empty());
}

void TestStandinSessions::forgedRecordRefused_data()
{
    // "@" stands for the session record; the user acts for customer 1.
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("params");
    const QString line = QString::fromStdString(m_line);
    const QString balance = QString::fromStdString(m_balanceLine);
    const QString stock = QString::fromStdString(scalar("SELECT min(stokno) FROM stok"));
    // %1 takes the user number and %2 the line number: 0 for a new line in SepetEkle2, an existing
    // sepet line for SepetGuncelle2.
    const QString basketLine = "@,1," + stock + ",\"B\",\"N\",2,18,10,0,%1,%2,0,0,0";
    auto row = [](const char *tag, int user, const QString &m, const QString &p) {
        QTest::newRow(tag) << user << m << p;
    };
    // Session and badges.
    row("BalonGetir", Bayi, "BalonGetir", "@");
    // Catalogue.
    row("StokAraGetirOrvan", Bayi, "StokAraGetirOrvan", "\"fren\",@");
    // Basket.
    row("SepetEkle2", Bayi, "SepetEkle2", basketLine.arg(Bayi).arg(0));
    row("SepetGuncelle2", Bayi, "SepetGuncelle2", basketLine.arg(Bayi).arg(line));
    row("SepetSatirSil", Bayi, "SepetSatirSil", "@," + line + ",\"x\"");
    row("SepetHepsiniSil", Bayi, "SepetHepsiniSil", "@");
    // Order.
    row("SiparisKaydet", Bayi, "SiparisKaydet", QString("@,1,2,1,\"x\",%1,1").arg(Bayi));
    // Open-order balances.
    row("BakiyeDuzenle", Bayi, "BakiyeDuzenle", "@,0,0," + balance + ",1,0,\"x\"");
    row("BakiyeDegistir", Bayi, "BakiyeDegistir", "@,0,0," + balance + ",1,0.5,\"x\"");
    row("BakiyeFiyatDegistir", Mudur, "BakiyeFiyatDegistir",
        "@,0,0," + balance + ",1,1,\"x\",7.5,3");
    // Salesperson's customers and reports.
    row("CariAra", Mudur, "CariAra", "@,\"\"");
    row("CariSepetVer", Mudur, "CariSepetVer", "@,1");
    row("SepetSayisi", Mudur, "SepetSayisi", "@");
    row("TusSonuclariVer", Mudur, "TusSonuclariVer", "@");
    row("RaporAlinanSiparisler", Mudur, "RaporAlinanSiparisler", "@,1,80000");
    row("RaporEnCokSatilanStoklar", Mudur, "RaporEnCokSatilanStoklar", "@,1,80000");
}

// Every forged record must get a 403 with an "error" member and leave dataFingerprint unchanged.
// Only after all of them is the issued record sent, so whatever it changes cannot hide a forged
// call's change.
void TestStandinSessions::forgedRecordRefused()
{
    QFETCH(int, user);
    QFETCH(QString, method);
    QFETCH(QString, params);
    int count = 0;
    // User numbers start at 1, so user - 1 indexes the demo table.
    const DemoUser &u = demoUsers(count)[user - 1];
    const int type = u.type;
    // Each forged record differs from the issued one in one thing only: the password, the computer
    // ID, the user number, or a user that is inactive.
    const struct
    {
        const char *what;
        std::string record;
    } forged[] = {
        {"wrong password", sessionWith(user, 1, type, "12345", u.computerId)},
        {"empty password", sessionWith(user, 1, type, "", u.computerId)},
        {"another user's computer", sessionWith(user, 1, type, u.password, "DEMO-BAYI4")},
        {"unknown computer", sessionWith(user, 1, type, u.password, "NOPE")},
        {"unknown user", sessionWith(99, 1, type, u.password, u.computerId)},
        {"inactive user", session(Pasif, 1)},
    };
    HttpClient c = m_srv.client();
    const std::string before = dataFingerprint();
    for (const auto &f : forged) {
        std::string p = params.toStdString();
        // Only the first '@' is replaced; every params text holds exactly one.
        p.replace(p.find('@'), 1, f.record);
        ClientResponse r = c.call(method.toStdString(), p);
        // r.ok covers only the transport; the refusal itself is checked through status and body.
        QVERIFY2(r.ok, r.error.c_str());
        QVERIFY2(r.status == 403, (std::string(f.what) + ": " + r.body).c_str());
        QVERIFY2(r.body.find("\"error\"") != std::string::npos, r.body.c_str());
        // Compared after each call, so a failure names the forged case that changed data.
        QVERIFY2(dataFingerprint() == before, f.what);
    }
    // The same call with the record log-in issued is served; a computer ID is
    // compared as the server keys it (upper case, no blanks).
    std::string p = params.toStdString();
    std::string id = u.computerId;
    // Because the record differs from the stored ID only in case and blanks, the 200 below shows
    // that a normalised comparison accepted it.
    std::transform(id.begin(), id.end(), id.begin(), ::tolower);
    p.replace(p.find('@'), 1, sessionWith(user, 1, type, u.password, " " + id + " "));
    ClientResponse r = c.call(method.toStdString(), p);
    QVERIFY2(r.ok && r.status == 200, r.body.c_str());
}

void TestStandinSessions::noWildcardCustomer_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("other");
    const QString order = QString::fromStdString(m_order);
    const QString invoice = QString::fromStdString(m_invoice);
    QTest::newRow("SiparisAyrintisi2 customer 0")
        << "SiparisAyrintisi2" << "1," + order << "0," + order;
    QTest::newRow("SiparisAyrintisi2 another customer")
        << "SiparisAyrintisi2" << "1," + order << "2," + order;
    QTest::newRow("FaturaGetir customer 0") << "FaturaGetir" << "1," + invoice << "0," + invoice;
    QTest::newRow("FaturaGetir another customer")
        << "FaturaGetir" << "1," + invoice << "2," + invoice;
}

// The caller's own customer must get rows. The same id under customer 0 or 2 must get a 200 with
// an empty table of the same columns, so no number stands for every customer.
void TestStandinSessions::noWildcardCustomer()
{
    QFETCH(QString, method);
    QFETCH(QString, own);
    QFETCH(QString, other);
    HttpClient c = m_srv.client();
    // The first element of the result array is read as a table.
    Table mine = readTable(result(c.call(method.toStdString(), own.toStdString())).array().at(0));
    QVERIFY(mine.ok && !mine.rows.empty());
    ClientResponse r = c.call(method.toStdString(), other.toStdString());
    // A foreign customer gets an empty answer, not an error status.
    QCOMPARE(r.status, 200);
    Table theirs = readTable(result(r).array().at(0));
    QVERIFY(theirs.ok);
    QCOMPARE(theirs.rows.size(), size_t(0));
    QCOMPARE(theirs.columns, mine.columns);
}

QTEST_MAIN(TestStandinSessions)
#include "tst_standin_sessions.moc"
