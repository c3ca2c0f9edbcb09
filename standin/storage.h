// The storage interface of the stand-in server. It is deliberately narrow: plain
// parameterised SQL (numbered "?" placeholders, standard SQL with INSERT ...
// RETURNING) and transactions, so that a PostgreSQL back end can implement it by
// translating placeholders; no business rule lives below this line.
#pragma once

#include "dbvalue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {

struct QueryResult
{
    std::vector<std::string> columns;
    std::vector<DbRow> rows;

    int col(const std::string &name) const;
    bool empty() const { return rows.empty(); }
};

class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One connection; used by one thread at a time.
class DbConnection
{
public:
    virtual ~DbConnection() = default;
    virtual QueryResult query(const std::string &sql, const std::vector<DbValue> &params = {}) = 0;
    // Runs a query and hands every row to `row` as it is read, without keeping it:
    // the cells are valid only during the call.
    using RowFn = std::function<void(const DbCell *cells, size_t count)>;
    virtual void forEachRow(const std::string &sql, const std::vector<DbValue> &params,
                            const RowFn &row) = 0;
    // Returns the number of rows changed.
    virtual int64_t exec(const std::string &sql, const std::vector<DbValue> &params = {}) = 0;
    // A write transaction: taken before the first read so that two writers
    // never interleave their read-then-write steps.
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Convenience: first column of the first row, or the fallback.
    DbValue scalar(const std::string &sql, const std::vector<DbValue> &params = {},
                   DbValue fallback = DbValue());
};

// A database: hands out connections.
class Storage
{
public:
    virtual ~Storage() = default;
    virtual std::unique_ptr<DbConnection> connect() = 0;
    virtual std::string describe() const = 0;
};

// Keeps idle connections for reuse by the worker threads.
class ConnectionPool
{
public:
    explicit ConnectionPool(std::shared_ptr<Storage> storage);

    class Lease
    {
    public:
        Lease(ConnectionPool *pool, std::unique_ptr<DbConnection> c);
        Lease(Lease &&) = default;
        ~Lease();
        DbConnection &operator*() { return *m_conn; }
        DbConnection *operator->() { return m_conn.get(); }

    private:
        ConnectionPool *m_pool;
        std::unique_ptr<DbConnection> m_conn;
    };

    Lease acquire();
    Storage &storage() { return *m_storage; }

private:
    friend class Lease;
    std::shared_ptr<Storage> m_storage;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<DbConnection>> m_idle;
};

// Runs f inside a write transaction; rolls back and rethrows on any exception.
template <class F>
auto inTransaction(DbConnection &db, F &&f) -> decltype(f())
{
    db.beginWrite();
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            db.commit();
        } else {
            auto r = f();
            db.commit();
            return r;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace standin
