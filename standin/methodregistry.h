// The catalogue of remote methods: name, in-arguments with their types, and the
// function that answers. Arguments are checked against the catalogue before a
// method runs, so a method reads them without further checks.
#pragma once

#include "appcontext.h"
#include "jsontable.h"
#include "jsonvalue.h"
#include "resultset.h"
#include "sessionrecord.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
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

    // Hands out the next part of the answer (the inside of the "result" array)
    // before the method returns, so that a large answer starts to leave while
    // the rest is built; what the method returns follows its parts. Once a part
    // has left, a failure can only cut the answer short.
    void answerPart(std::string part);
    using PartSink = std::function<void(std::string &&part)>;
    void setPartSink(PartSink sink) { m_sink = std::move(sink); }

    // The request's header field of that name (lower case), or null. Set by the
    // dispatcher; a call made without a request has no fields.
    void setRequestHeaders(const std::vector<std::pair<std::string, std::string>> *headers)
    {
        m_requestHeaders = headers;
    }
    const std::string *requestHeader(const std::string &lowerName) const;
    // Header fields the answer carries, whatever its status.
    void addAnswerHeader(std::string name, std::string value)
    {
        answerHeaders.emplace_back(std::move(name), std::move(value));
    }
    std::vector<std::pair<std::string, std::string>> answerHeaders;
    // The parts handed out while no sink was set, in order.
    std::string takeParts() { return std::move(m_parts); }

private:
    const std::vector<JsonValue> &m_args;
    PartSink m_sink;
    std::string m_parts;
    std::vector<SessionRecord> m_sessions; // indexed by argument position
    const std::vector<std::pair<std::string, std::string>> *m_requestHeaders = nullptr;
};

// A method returns the inside of the "result" array as JSON text
// (out-arguments first, then the return value; empty for no result).
using MethodFn = std::function<std::string(Call &)>;

// A method that changes stored data runs on the server's writer thread: the
// database takes one writer at a time, so writers waiting for their turn there
// never hold the workers that answer the readers.
enum class MethodKind { Reads, Writes };

struct MethodSpec
{
    std::string name;
    std::vector<ArgSpec> args;
    MethodFn run;
    MethodKind kind = MethodKind::Reads;
};

class MethodRegistry
{
public:
    void add(std::string name, std::vector<ArgSpec> args, MethodFn fn,
             MethodKind kind = MethodKind::Reads);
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

// A table answer written row by row from a query: the cells of each row go to
// the writer, then endRow(). A table of more than a few hundred rows sends its
// head at once and its columns as parts when the last row is in; a small one
// goes out whole, in one write.
class TableAnswer
{
public:
    TableAnswer(Call &call, const std::vector<ColumnDef> &columns);
    JsonTableWriter &writer() { return m_writer; }
    void endRow();
    // What the method returns.
    std::string finish();

private:
    Call &m_call;
    JsonTableWriter m_writer;
    bool m_started = false;
};
std::string resultPacket(const ResultSet &rs);
// A stream with its size as the out-argument before it: "<size>,[b,b,...]".
std::string resultStream(const std::string &bytes);

} // namespace standin
