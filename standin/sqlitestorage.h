// SQLite back end of the storage interface: one file, WAL journal, a connection
// per worker, busy waiting instead of failing when another writer holds the lock.
#pragma once

#include "storage.h"

#include <string>

namespace standin {

class SqliteStorage : public Storage
{
public:
    explicit SqliteStorage(std::string path);
    std::unique_ptr<DbConnection> connect() override;
    std::string describe() const override { return "SQLite " + m_path; }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace standin
