// The catalogue of remote methods: name, in-arguments with their types, and the
// function that answers. Arguments are checked against the catalogue before a
// method runs, so a method reads them without further checks.
#pragma once

#include "appcontext.h"
#include "jsonvalue.h"
#include "resultset.h"
#include "sessionrecord.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {

enum class ArgType { Int32, Double, Text, Bool, Session };

struct ArgSpec
{
    const char *name;
    ArgType type;
};

// A failure with the HTTP status it is answered with.
class MethodError : public std::runtime_error
{
public:
    MethodError(int status, const std::string &msg) : std::runtime_error(msg), status(status) {}
    int status;
};

class Call
{
public:
    Call(AppContext &app, DbConnection &db, const std::vector<JsonValue> &args,
         std::vector<SessionRecord> sessions)
        : app(app), db(db), m_args(args), m_sessions(std::move(sessions))
    {
    }

    AppContext &app;
    DbConnection &db;

    int32_t i(size_t k) const { return int32_t(m_args.at(k).toInt64()); }
    double d(size_t k) const { return m_args.at(k).toDouble(); }
    const std::string &s(size_t k) const { return m_args.at(k).toString(); }
    bool b(size_t k) const { return m_args.at(k).toBool(); }
    // The session record argument at position k; a null record is refused.
    const SessionRecord &session(size_t k) const;

private:
    const std::vector<JsonValue> &m_args;
    std::vector<SessionRecord> m_sessions; // indexed by argument position
};

// A method returns the inside of the "result" array as JSON text
// (out-arguments first, then the return value; empty for no result).
using MethodFn = std::function<std::string(Call &)>;

struct MethodSpec
{
    std::string name;
    std::vector<ArgSpec> args;
    MethodFn run;
};

class MethodRegistry
{
public:
    void add(std::string name, std::vector<ArgSpec> args, MethodFn fn);
    const MethodSpec *find(const std::string &name) const;
    std::vector<std::string> names() const;

    // Checks count and types; fills sessions. Throws MethodError(400).
    static std::vector<SessionRecord> validate(const MethodSpec &m,
                                               const std::vector<JsonValue> &args);

private:
    std::map<std::string, MethodSpec> m_methods;
};

// Registration of the method groups (one file each).
void registerSessionMethods(MethodRegistry &r);
void registerStockMethods(MethodRegistry &r);
void registerBasketMethods(MethodRegistry &r);
void registerOrderMethods(MethodRegistry &r);
void registerAccountMethods(MethodRegistry &r);
void registerSalesMethods(MethodRegistry &r);
void registerNewsMethods(MethodRegistry &r);
MethodRegistry &catalogue(); // all of them, built once

// Result helpers.
std::string resultInt(int64_t v);
std::string resultBool(bool v);
std::string resultText(const std::string &v);
std::string resultTable(const ResultSet &rs);
std::string resultPacket(const ResultSet &rs);
// A stream with its size as the out-argument before it: "<size>,[b,b,...]".
std::string resultStream(const std::string &bytes);

} // namespace standin
