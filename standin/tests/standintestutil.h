// Test fixture: a stand-in server on free ports with a small demo database, and
// readers for its answers (JSON tables, XML data packets, marshalled objects).
#pragma once

#include "demodata.h"
#include "httpclient.h"
#include "jsonvalue.h"
#include "standinserver.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standintest {

struct Server
{
    QTemporaryDir dir;
    std::unique_ptr<standin::StandinServer> server;

    // adjust changes the test settings before the server starts.
    bool start(int stocks = 400, int workers = 4,
               const std::function<void(standin::StandinConfig &)> &adjust = {})
    {
        standin::StandinConfig cfg;
        cfg.dbPath = (dir.path() + "/test.db").toStdString();
        cfg.demo.stocks = stocks;
        cfg.appPort = 0;
        cfg.webPort = 0;
        cfg.workers = workers;
        cfg.log = false;
        cfg.channelTiming.pollTimeout = std::chrono::milliseconds(1500);
        // Wide enough that a burst sent by a busy test machine still counts as one.
        cfg.channelTiming.settle = std::chrono::milliseconds(400);
        cfg.limits.maxBodyBytes = 1024 * 1024;
        cfg.limits.chunkedAbove = 16 * 1024;
        if (adjust)
            adjust(cfg);
        server = std::make_unique<standin::StandinServer>(cfg);
        std::string error;
        if (!server->start(error)) {
            qWarning("server did not start: %s", error.c_str());
            return false;
        }
        return true;
    }
    standin::HttpClient client(int timeoutMs = 10000) const
    {
        return standin::HttpClient("127.0.0.1", server->appPort(), timeoutMs);
    }
    standin::HttpClient webClient() const
    {
        return standin::HttpClient("127.0.0.1", server->webPort());
    }
};

// A marshalled session record with the given identity fields.
inline std::string sessionWith(int sirano, int carino, int type, const std::string &password,
                               const std::string &computerId)
{
    std::string s = "{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{"
                    "\"FBILGISAYARID\":";
    standin::appendJsonString(s, computerId);
    s += ",\"FSirano\":" + std::to_string(sirano) + ",\"FSIFRE\":";
    standin::appendJsonString(s, password);
    s += ",\"FCARINO\":" + std::to_string(carino) + ",\"FMusteriTipi\":" + std::to_string(type)
         + ",\"FADI\":\"TEST\"}}";
    return s;
}

// The session record of a demo user (Sirano = user number) as log-in issues it:
// with the user's stored password and the computer ID bound to the user.
inline std::string session(int sirano, int carino, int type = 3)
{
    int count = 0;
    const standin::DemoUser *users = standin::demoUsers(count);
    if (sirano < 1 || sirano > count)
        return sessionWith(sirano, carino, type, "", "");
    const standin::DemoUser &u = users[sirano - 1];
    return sessionWith(sirano, carino, type, u.password, u.computerId);
}

// Demo user numbers (see demoUsers()).
enum User { Bayi = 1, Bayi4 = 2, Bayi0 = 3, Satici = 4, Mudur = 5, Pasif = 6 };

// The "result" array of a 200 answer, or an empty array value.
inline standin::JsonValue result(const standin::ClientResponse &r)
{
    standin::JsonParseResult p = standin::parseJson(r.body);
    if (!p.ok || !p.value.isObject())
        return standin::JsonValue();
    const standin::JsonValue *res = p.value.member("result");
    return res ? *res : standin::JsonValue();
}

struct Table
{
    bool ok = false;
    std::vector<std::string> columns;
    std::vector<int> types;
    std::vector<std::map<std::string, standin::JsonValue>> rows;
};

inline Table readTable(const standin::JsonValue &v)
{
    Table t;
    if (!v.isObject())
        return t;
    const standin::JsonValue *desc = v.member("table");
    if (!desc || !desc->isArray())
        return t;
    size_t n = 0;
    bool first = true;
    for (const auto &d : desc->array()) {
        if (!d.isArray() || d.array().size() != 13)
            return t;
        t.columns.push_back(d.array()[0].toString());
        t.types.push_back(int(d.array()[1].toInt64()));
        const standin::JsonValue *col = v.member(t.columns.back());
        if (!col || !col->isArray())
            return t;
        if (first)
            n = col->array().size();
        else if (col->array().size() != n)
            return t;
        first = false;
    }
    if (v.members().size() != t.columns.size() + 1)
        return t;
    t.rows.resize(n);
    for (const auto &c : t.columns) {
        const auto &arr = v.member(c)->array();
        for (size_t r = 0; r < n; ++r)
            t.rows[r][c] = arr[r];
    }
    t.ok = true;
    return t;
}

struct Packet
{
    bool ok = false;
    std::vector<std::string> fields;
    std::map<std::string, std::string> types;
    std::vector<std::map<std::string, std::string>> rows;
};

inline Packet readPacket(const std::string &xml)
{
    Packet p;
    QXmlStreamReader r(QString::fromStdString(xml));
    bool metadata = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"METADATA")
            metadata = true;
        if (r.name() == u"FIELD") {
            std::string name = r.attributes().value("attrname").toString().toStdString();
            p.fields.push_back(name);
            p.types[name] = r.attributes().value("fieldtype").toString().toStdString();
        } else if (r.name() == u"ROW") {
            std::map<std::string, std::string> row;
            for (const auto &a : r.attributes()) {
                std::string n = a.name().toString().toStdString();
                if (!p.types.count(n))
                    return p; // an attribute that names no field
                row[n] = a.value().toString().toStdString();
            }
            p.rows.push_back(row);
        }
    }
    p.ok = !r.hasError() && metadata;
    return p;
}

} // namespace standintest
