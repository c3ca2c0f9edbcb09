// The database layout of the stand-in and its demo content: stocks with Turkish
// part names, brands and OEM numbers, customers, dealers and salespeople, baskets,
// orders, statements, news and pictures. The same seed gives the same data; dates
// are laid out backwards from the day of creation.
#pragma once

#include "storage.h"

#include <cstdint>
#include <string>

namespace standin {

struct DemoOptions
{
    int stocks = 3000;
    uint64_t seed = 20240601;
};

void createSchema(DbConnection &db);
// Brings a database made by an older stand-in up to date: indexes, and basket
// line numbers that are never handed out twice.
void upgradeSchema(DbConnection &db);
// True when the schema exists (a database created before).
bool schemaExists(DbConnection &db);
void fillDemoData(DbConnection &db, const DemoOptions &options);

struct DemoUser
{
    const char *name;
    const char *password;
    int type;
    const char *computerId;
    const char *what;
};
// The demo log-ins, in the order the README lists them.
const DemoUser *demoUsers(int &count);

// Order states 1..6 and their names ("Alındı" ... "Sevk Edildi").
const char *orderStateName(int state);

} // namespace standin
