#include "sqlitestorage.h"

#include <sqlite3.h>

#include <cstring>
#include <unordered_map>

namespace standin {

namespace {

// icerir(text, part): 1 when part occurs in text, 0 when not, NULL for a NULL
// argument. The searches of stocks and customers test their folded search text
// with it; glibc's memmem is many times faster than the built-in instr() on the
// long search texts of the stock table.
void icerir(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const void *metin = sqlite3_value_text(argv[0]);
    // The byte count is read after sqlite3_value_text so that it measures the UTF-8 text just
    // fetched.
    const int metinBoy = sqlite3_value_bytes(argv[0]);
    const void *parca = sqlite3_value_text(argv[1]);
    const int parcaBoy = sqlite3_value_bytes(argv[1]);
    // An empty part counts as found in any text, so icerir('abc', '') is 1.
    const bool var = parcaBoy == 0
                     || (metin && parca
                         && memmem(metin, size_t(metinBoy), parca, size_t(parcaBoy)) != nullptr);
    sqlite3_result_int(ctx, var ? 1 : 0);
}

class SqliteConnection : public DbConnection
{
public:
    explicit SqliteConnection(const std::string &path)
    {
        int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                     | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            // A failed open can still leave a handle behind, so it is closed here and its message
            // is taken first when available.
            std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StorageError("cannot open database " + path + ": " + msg);
        }
        // A locked database is retried for up to 10 seconds before a statement fails with busy.
        sqlite3_busy_timeout(m_db, 10000);
        // With WAL, readers on other connections can keep reading while a writer commits.
        execPlain("PRAGMA journal_mode=WAL");
        // An order or basket change is answered only after its commit; FULL syncs the
        // journal at every commit, so what a client was told is saved survives a power
        // loss as well as a killed process.
        execPlain("PRAGMA synchronous=FULL");
        // Foreign keys are enforced only on connections that switch them on, so each new
        // connection sets this.
        execPlain("PRAGMA foreign_keys=ON");
        // Keep the stock table in this connection's cache. (Reading through a file
        // mapping was slower here: every connection faults the pages in anew.)
        execPlain("PRAGMA cache_size=-65536");
        // SQLITE_DETERMINISTIC lets the planner treat the function's result as fixed for the same
        // arguments.
        sqlite3_create_function_v2(m_db, "icerir", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, icerir, nullptr, nullptr, nullptr);
    }

    ~SqliteConnection() override
    {
        // Every cached statement and the one-shot statement are finalized before the close, since
        // SQLite will not close a handle that still has unfinalized statements.
        for (auto &s : m_statements)
            sqlite3_finalize(s.second);
        if (m_oneShot)
            sqlite3_finalize(m_oneShot);
        sqlite3_close(m_db);
    }

    QueryResult query(const std::string &sql, const std::vector<DbValue> &params) override
    {
        sqlite3_stmt *st = prepare(sql, params);
        QueryResult r;
        // Column names are taken from the prepared statement, so they are known even when the
        // query returns no rows.
        int n = sqlite3_column_count(st);
        r.columns.reserve(n);
        for (int k = 0; k < n; ++k)
            r.columns.emplace_back(sqlite3_column_name(st, k));
        stepAll(st, sql, [&] {
            DbRow row;
            row.reserve(n);
            for (int k = 0; k < n; ++k)
                row.push_back(cell(st, k).value());
            r.rows.push_back(std::move(row));
        });
        return r;
    }

    void forEachRow(const std::string &sql, const std::vector<DbValue> &params,
                    const RowFn &row) override
    {
        sqlite3_stmt *st = prepare(sql, params);
        // One cell vector is reused for every row, so the pointer given to the callback is valid
        // only during that call.
        std::vector<DbCell> cells(static_cast<size_t>(sqlite3_column_count(st)));
        stepAll(st, sql, [&] {
            for (size_t k = 0; k < cells.size(); ++k)
                cells[k] = cell(st, int(k));
            row(cells.data(), cells.size());
        });
    }

    int64_t exec(const std::string &sql, const std::vector<DbValue> &params) override
    {
        stepAll(prepare(sql, params), sql, [] {});
        // The count refers to the most recent INSERT, UPDATE or DELETE that completed on this
        // connection.
        return sqlite3_changes(m_db);
    }

    // IMMEDIATE takes the write lock at BEGIN, so a later write in the transaction does not fail
    // while trying to upgrade a read lock; waiting for the lock uses the busy timeout.
    void beginWrite() override { execPlain("BEGIN IMMEDIATE"); }
    void commit() override { execPlain("COMMIT"); }
    void rollback() override
    {
        // Rolls back only while a transaction is open, and ignores the result.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    void execPlain(const char *sql)
    {
        char *err = nullptr;
        // The message string from sqlite3_exec is allocated by SQLite and must be released with
        // sqlite3_free.
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw StorageError(std::string(sql) + ": " + msg);
        }
    }

    // Steps through every row, calling onRow for each; the statement is reset
    // afterwards, also when onRow throws.
    template <class F>
    void stepAll(sqlite3_stmt *st, const std::string &sql, F &&onRow)
    {
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                break;
            // Any step result other than a row or done throws through fail.
            if (rc != SQLITE_ROW)
                fail(st, sql);
            try {
                onRow();
            } catch (...) {
                sqlite3_reset(st);
                throw;
            }
        }
        sqlite3_reset(st);
    }

    [[noreturn]] void fail(sqlite3_stmt *st, const std::string &sql)
    {
        // The message is read before the reset, and only the first 120 characters of the SQL go
        // into the error.
        std::string msg = sqlite3_errmsg(m_db);
        sqlite3_reset(st);
        throw StorageError("SQL failed: " + msg + " [" + sql.substr(0, 120) + "]");
    }

    sqlite3_stmt *prepare(const std::string &sql, const std::vector<DbValue> &params)
    {
        sqlite3_stmt *st = nullptr;
        // Statements are cached by their exact SQL text, so texts that differ even in a literal
        // are prepared and cached separately.
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) {
            st = it->second;
            // A reused statement is reset and its bindings cleared, so no value is left over from
            // the previous call; any parameter not given is bound as NULL.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        } else {
            if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &st, nullptr)
                != SQLITE_OK) {
                throw StorageError(std::string("SQL prepare failed: ") + sqlite3_errmsg(m_db)
                                   + " [" + sql.substr(0, 120) + "]");
            }
            // Once 256 statements are cached, each new text goes into the single one-shot slot,
            // which finalizes the statement held there before.
            if (m_statements.size() < 256)
                m_statements.emplace(sql, st);
            else {
                if (m_oneShot)
                    sqlite3_finalize(m_oneShot);
                m_oneShot = st;
            }
        }
        for (size_t k = 0; k < params.size(); ++k) {
            const DbValue &v = params[k];
            // SQLite numbers parameters from 1.
            int idx = int(k) + 1;
            switch (v.kind) {
            case DbValue::Null: sqlite3_bind_null(st, idx); break;
            case DbValue::Int: sqlite3_bind_int64(st, idx, v.i); break;
            case DbValue::Real: sqlite3_bind_double(st, idx, v.d); break;
            case DbValue::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, so params need not outlive the
                // call.
                sqlite3_bind_text(st, idx, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT);
                break;
            case DbValue::Blob:
                sqlite3_bind_blob(st, idx, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        return st;
    }

    // The cell in place: its text or bytes live until the statement steps on.
    static DbCell cell(sqlite3_stmt *st, int k)
    {
        DbCell c;
        switch (sqlite3_column_type(st, k)) {
        case SQLITE_INTEGER:
            c.kind = DbValue::Int;
            c.i = sqlite3_column_int64(st, k);
            break;
        case SQLITE_FLOAT:
            c.kind = DbValue::Real;
            c.d = sqlite3_column_double(st, k);
            break;
        case SQLITE_TEXT: {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, k));
            c.kind = DbValue::Text;
            // A null pointer from sqlite3_column_text is mapped to an empty view.
            c.s = std::string_view(t ? t : "", size_t(sqlite3_column_bytes(st, k)));
            break;
        }
        case SQLITE_BLOB: {
            const char *b = static_cast<const char *>(sqlite3_column_blob(st, k));
            c.kind = DbValue::Blob;
            c.s = std::string_view(b ? b : "", size_t(sqlite3_column_bytes(st, k)));
            break;
        }
        // A NULL column leaves the cell exactly as it was default-constructed.
        default: break;
        }
        return c;
    }

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
    sqlite3_stmt *m_oneShot = nullptr;
};

} // namespace

SqliteStorage::SqliteStorage(std::string path) : m_path(std::move(path)) {}

// A new connection is opened on every call; it throws StorageError if the database cannot be
// opened.
std::unique_ptr<DbConnection> SqliteStorage::connect()
{
    return std::make_unique<SqliteConnection>(m_path);
}

} // namespace standin
