/*
 * Keeps the callable methods by name, checks a call's JSON arguments against each method's
 * declared types, and shapes answers as JSON text. catalogue builds the one shared registry on
 * first use by having each method group register itself. A Call hands its answer to a sink as
 * parts, or collects the parts in a buffer. TableAnswer uses this to send a large table's head
 * early and its columns when it finishes.
 */
#include "methodregistry.h"

#include "channelhub.h"
#include "datapacket.h"
#include "jsontable.h"

#include <limits>
#include <mutex>

namespace standin {

void AppContext::notify(const std::string &what, int carino) const
{
    // Without a hub nothing is sent. The message is a JSON object with olay, plus carino only when
    // carino is non-zero.
    if (!hub)
        return;
    std::string msg = "{\"olay\":";
    appendJsonString(msg, what);
    if (carino) {
        msg += ",\"carino\":";
        appendJsonInt(msg, carino);
    }
    msg += '}';
    hub->broadcast("Kozalak", msg);
}

const SessionRecord &Call::session(size_t k) const
{
    // A null session argument is refused with a 1-based parameter number; an index past the
    // arguments throws std::out_of_range from at().
    if (m_args.at(k).isNull())
        throw MethodError(400, "Oturum kaydı boş gönderildi (parametre " + std::to_string(k + 1)
                                   + ")");
    return m_sessions.at(k);
}

const std::string *Call::requestHeader(const std::string &lowerName) const
{
    if (!m_requestHeaders)
        return nullptr;
    // Names are compared exactly, so callers must pass lower case. The first match wins, and
    // missing headers or no match give nullptr.
    for (const auto &h : *m_requestHeaders) {
        if (h.first == lowerName)
            return &h.second;
    }
    return nullptr;
}

void Call::answerPart(std::string part)
{
    if (m_sink)
        m_sink(std::move(part));
    else
        m_parts += part;
}

void MethodRegistry::add(std::string name, std::vector<ArgSpec> args, MethodFn fn,
                         MethodKind kind)
{
    MethodSpec method{name, std::move(args), std::move(fn), kind};
    // Registering a name again replaces the earlier method.
    m_methods[name] = std::move(method);
}

const MethodSpec *MethodRegistry::find(const std::string &name) const
{
    auto it = m_methods.find(name);
    return it == m_methods.end() ? nullptr : &it->second;
}

std::vector<std::string> MethodRegistry::names() const
{
    std::vector<std::string> n;
    for (const auto &m : m_methods)
        n.push_back(m.first);
    return n;
}

namespace {

const char *typeName(ArgType t)
{
    switch (t) {
    case ArgType::Int32: return "a 32-bit integer";
    case ArgType::Double: return "a number";
    case ArgType::Text: return "a string";
    case ArgType::Bool: return "true or false";
    case ArgType::Session: return "a session record (baglantiu.TSonucBilgisi) or null";
    }
    return "?";
}

} // namespace

std::vector<SessionRecord> MethodRegistry::validate(const MethodSpec &m,
                                                    const std::vector<JsonValue> &args)
{
    if (args.size() != m.args.size()) {
        throw MethodError(400, m.name + " expects " + std::to_string(m.args.size())
                                   + " argument(s), got " + std::to_string(args.size()));
    }
    // There is one slot per argument, so a session's index equals its argument index. Slots of
    // other arguments and of null sessions stay default-constructed.
    std::vector<SessionRecord> sessions(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
        const JsonValue &v = args[k];
        const ArgSpec &a = m.args[k];
        bool ok = false;
        switch (a.type) {
        case ArgType::Int32:
            // Only integer literals within the int32 range pass, so 3000000000 is refused.
            ok = v.isIntegerLiteral() && v.toInt64() >= std::numeric_limits<int32_t>::min()
                 && v.toInt64() <= std::numeric_limits<int32_t>::max();
            break;
        case ArgType::Double: ok = v.isNumber(); break;
        case ArgType::Text: ok = v.isString(); break;
        case ArgType::Bool: ok = v.isBool(); break;
        case ArgType::Session: {
            if (v.isNull()) {
                ok = true;
                break;
            }
            std::string err;
            // A malformed record fails with the reader's own message instead of the generic type
            // message below.
            ok = readSessionRecord(v, sessions[k], err);
            if (!ok)
                throw MethodError(400, m.name + " argument " + std::to_string(k + 1) + " ("
                                           + a.name + "): " + err);
            break;
        }
        }
        if (!ok) {
            throw MethodError(400, m.name + " argument " + std::to_string(k + 1) + " (" + a.name
                                       + ") must be " + typeName(a.type));
        }
    }
    return sessions;
}

MethodRegistry &catalogue()
{
    // The local static and call_once run registration once, on the first call, even when threads
    // race. A group that registers an existing name replaces the earlier method.
    static MethodRegistry reg;
    static std::once_flag once;
    std::call_once(once, [] {
        registerSessionMethods(reg);
        registerStockMethods(reg);
        registerBasketMethods(reg);
        registerOrderMethods(reg);
        registerAccountMethods(reg);
        registerSalesMethods(reg);
        registerNewsMethods(reg);
    });
    return reg;
}

std::string resultInt(int64_t v)
{
    std::string s;
    appendJsonInt(s, v);
    return s;
}

std::string resultBool(bool v)
{
    return v ? "true" : "false";
}

std::string resultText(const std::string &v)
{
    std::string s;
    appendJsonString(s, v);
    return s;
}

std::string resultTable(const ResultSet &rs)
{
    std::string s;
    appendJsonTable(s, rs);
    return s;
}


namespace {

// About 256 KB of order lines: beyond this a table leaves as it is produced.
constexpr size_t kStreamedTableRows = 500;

} // namespace

TableAnswer::TableAnswer(Call &call, const std::vector<ColumnDef> &columns)
    : m_call(call), m_writer(columns)
{
}

void TableAnswer::endRow()
{
    m_writer.endRow();
    m_call.app.faultPoint("table.row");
    // Rows stay buffered until the 500th one. Then the head is sent once, and m_started makes
    // finish send the columns as parts too.
    if (!m_started && m_writer.rowCount() >= kStreamedTableRows) {
        m_started = true;
        m_call.answerPart(m_writer.head());
    }
}

std::string TableAnswer::finish()
{
    std::vector<std::string> columns = m_writer.takeColumns();
    // Once streaming has started, each column leaves as its own part and the return value is
    // empty. Otherwise the head and columns come back together.
    if (m_started) {
        for (std::string &c : columns)
            m_call.answerPart(std::move(c));
        return std::string();
    }
    std::string out = m_writer.head();
    for (const std::string &c : columns)
        out += c;
    return out;
}

std::string resultPacket(const ResultSet &rs)
{
    return writeDataPacket(rs, DataPacketWriter::Form::JsonString);
}

std::string resultStream(const std::string &bytes)
{
    std::string s;
    // Room for up to three digits and a comma per byte plus the length. Bytes are taken as
    // unsigned, so "AB" gives 2,[65,66] and 0xFF gives 255.
    s.reserve(bytes.size() * 4 + 16);
    appendJsonInt(s, int64_t(bytes.size()));
    s += ",[";
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k)
            s += ',';
        appendJsonInt(s, static_cast<unsigned char>(bytes[k]));
    }
    s += ']';
    return s;
}

} // namespace standin
