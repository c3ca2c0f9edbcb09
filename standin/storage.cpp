/*
 * Implements column lookup by name, single-value queries and a pool that lends connections and
 * takes them back when a lease is destroyed.
 */
#include "storage.h"

namespace standin {

int QueryResult::col(const std::string &name) const
{
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k] == name)
            return int(k);
    }
    // A missing column throws instead of returning -1, so callers can index the result without
    // checking.
    throw StorageError("no column " + name + " in the query result");
}

DbValue DbConnection::scalar(const std::string &sql, const std::vector<DbValue> &params,
                             DbValue fallback)
{
    QueryResult r = query(sql, params);
    // No rows, or a first row with no cells, gives the fallback.
    if (r.rows.empty() || r.rows.front().empty())
        return fallback;
    return r.rows.front().front();
}

ConnectionPool::ConnectionPool(std::shared_ptr<Storage> storage)
    : m_storage(std::move(storage))
{
}

ConnectionPool::Lease::Lease(ConnectionPool *pool, std::unique_ptr<DbConnection> c)
    : m_pool(pool), m_conn(std::move(c))
{
}

ConnectionPool::Lease::~Lease()
{
    // A moved-from lease holds no connection.
    if (!m_conn || !m_pool)
        return;
    std::lock_guard<std::mutex> lock(m_pool->m_mutex);
    // At most 64 idle connections are kept; any beyond that are closed with the lease.
    if (m_pool->m_idle.size() < 64)
        m_pool->m_idle.push_back(std::move(m_conn));
}

ConnectionPool::Lease ConnectionPool::acquire()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(this, std::move(c));
        }
    }
    // A new connection is opened outside the lock, so a slow connect does not hold up leases being
    // returned.
    return Lease(this, m_storage->connect());
}

} // namespace standin
