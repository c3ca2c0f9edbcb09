/*
 * Keeps a revision number for each customer's basket in sepet_surum, moved by triggers on sepet,
 * and checks it against If-Match or returns it as an ETag on answers. It also stores each order's
 * answer under the client's idempotency key for each user in siparis_anahtar, so that a repeated
 * order can be answered from the stored text. The table and trigger creation uses IF NOT EXISTS,
 * so it can run at every start.
 */
#include "basketrevision.h"

#include <QDateTime>

namespace standin {

namespace {

const char kChangedElsewhere[] = "Sepet başka bir yerden değiştirildi.";

// Builds the upsert used in a trigger body, where row is NEW or OLD. The first change to a
// customer's basket inserts revision 1, and each later change adds 1.
std::string bump(const char *row)
{
    return std::string("INSERT INTO sepet_surum (carino, surum) VALUES (") + row
           + ".carino, 1) ON CONFLICT(carino) DO UPDATE SET surum = surum + 1;";
}

int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

void createBasketRevisionTables(DbConnection &db)
{
    db.exec("CREATE TABLE IF NOT EXISTS sepet_surum (carino INTEGER PRIMARY KEY,"
            " surum INTEGER NOT NULL)");
    db.exec("CREATE TRIGGER IF NOT EXISTS sepet_surum_INSERT AFTER INSERT ON sepet BEGIN "
            + bump("NEW") + " END");
    db.exec("CREATE TRIGGER IF NOT EXISTS sepet_surum_DELETE AFTER DELETE ON sepet BEGIN "
            + bump("OLD") + " END");
    // A line moved to another customer changes both baskets.
    db.exec("CREATE TRIGGER IF NOT EXISTS sepet_surum_UPDATE AFTER UPDATE ON sepet BEGIN "
            + bump("NEW")
            + " UPDATE sepet_surum SET surum = surum + 1"
              " WHERE carino = OLD.carino AND OLD.carino <> NEW.carino; END");
    // The primary key spans the key and the user, so the same key sent by two users is stored
    // apart.
    db.exec("CREATE TABLE IF NOT EXISTS siparis_anahtar (anahtar TEXT NOT NULL,"
            " kullanici INTEGER NOT NULL, cevap TEXT NOT NULL, zaman INTEGER NOT NULL,"
            " PRIMARY KEY (anahtar, kullanici))");
}

int64_t basketRevision(DbConnection &db, int carino)
{
    // A customer whose basket has never changed reads 0 through the DbValue(0) default.
    return db.scalar("SELECT surum FROM sepet_surum WHERE carino = ?", {carino}, DbValue(0))
        .toInt();
}

void checkBasketRevision(Call &c, int carino)
{
    const std::string *ifMatch = c.requestHeader("if-match");
    if (!ifMatch)
        return;
    // The comparison is on the quoted string: revision 5 must arrive as "5" with its quotes, while
    // * matches any revision.
    const std::string current = '"' + std::to_string(basketRevision(c.db, carino)) + '"';
    if (*ifMatch != current && *ifMatch != "*")
        throw MethodError(412, kChangedElsewhere);
}

void answerBasketRevision(Call &c, int carino)
{
    c.addAnswerHeader("ETag", '"' + std::to_string(basketRevision(c.db, carino)) + '"');
}

std::optional<std::string> orderKey(const Call &c)
{
    const std::string *key = c.requestHeader("idempotency-key");
    if (!key)
        return std::nullopt;
    // Every byte must lie strictly between space and 127, so a key with a space, a tab or any
    // non-ASCII UTF-8 byte is refused whether char is signed or not.
    bool visible = key->size() >= 16 && key->size() <= 200;
    for (const char ch : *key)
        visible = visible && ch > ' ' && ch < 127;
    if (!visible)
        throw MethodError(400, "Idempotency-Key must be 16 to 200 visible ASCII characters");
    return *key;
}

std::optional<std::string> storedOrderAnswer(DbConnection &db, const std::string &key,
                                             int user)
{
    QueryResult q = db.query("SELECT cevap FROM siparis_anahtar WHERE anahtar = ?"
                             " AND kullanici = ?",
                             {key, user});
    if (q.empty())
        return std::nullopt;
    return q.rows.front()[0].toText();
}

void storeOrderAnswer(DbConnection &db, const std::string &key, int user,
                      const std::string &answer)
{
    const int64_t now = nowSeconds();
    // Kept for two days: a client retries within minutes, the contract asks a day.
    db.exec("DELETE FROM siparis_anahtar WHERE zaman < ?", {now - 2 * 24 * 3600});
    // A plain INSERT: a second store of the same key for the same user fails on the primary key.
    // Callers look with storedOrderAnswer first, in the same transaction.
    db.exec("INSERT INTO siparis_anahtar (anahtar, kullanici, cevap, zaman) VALUES (?,?,?,?)",
            {key, user, answer, now});
}

} // namespace standin
