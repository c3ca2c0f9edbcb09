// What every remote method can reach: the database, the notification hub and the
// server's options. One instance per running server.
#pragma once

#include "stockcatalogue.h"
#include "storage.h"

#include <functional>
#include <memory>
#include <string>

namespace standin {

class ChannelHub;

struct ServerOptions
{
    int searchLimit = 2000;       // most rows a stock search answers with
    int expectedVersion = 6;      // default for a database without the setting
};

struct AppContext
{
    AppContext(std::shared_ptr<Storage> storage, ChannelHub *hub, ServerOptions options)
        : pool(std::move(storage)), hub(hub), options(options)
    {
    }

    ConnectionPool pool;
    ChannelHub *hub;
    ServerOptions options;
    StockCatalogue stocks;
    // Tests set this to make a named step fail (e.g. "SiparisKaydet.afterOrderInsert").
    std::function<void(const char *point)> faultHook;

    void faultPoint(const char *point) const
    {
        if (faultHook)
            faultHook(point);
    }
    // Broadcasts a change notice on the channel "Kozalak".
    void notify(const std::string &what, int carino = 0) const;
};

} // namespace standin
