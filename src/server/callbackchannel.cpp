/*
 * Keeps a long-polling callback channel to the application server on a thread of its own.
 * RegisterCallback starts run, which opens its own connection from the stored settings. run first
 * registers the channel through ConsumeClientChannel and then calls it again and again, each call
 * carrying the answer to the previous message. readChannelMessage sorts each reply and answerTo
 * builds the next answer through the callback. Failures back off with doubling delays. stop sets
 * m_stopping under m_mutex, aborts the current connection and joins the thread.
 */
#include "callbackchannel.h"

#include "buildsettings.h"
#include "jsonwriter.h"
#include "marshal.h"
#include "remotecall.h"
#include "servererror.h"
#include "serverconnection.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace orvan {

namespace {

QByteArray jsonText(const QJsonValue &value)
{
    QByteArray text = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    // Wrapping the value in an array lets QJsonDocument write a bare string, number or boolean as
    // well; the outer brackets are then cut off, so [true] gives true.
    return text.mid(1, text.size() - 2); // without the enclosing [ ]
}

QString randomText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

CallbackChannelManager::CallbackChannelManager()
    : m_host(QStringLiteral("127.0.0.1"))
    , m_port(QStringLiteral("9090"))
    , m_tls(appServerScheme() == QLatin1String("https"))
    , m_context(QStringLiteral("datasnap/"))
    , m_channelName(QStringLiteral("Kozalak"))
    , m_managerId(QStringLiteral("KozalakId"))
    , m_callbackId(randomText())
    , m_securityToken(randomText())
{ }

CallbackChannelManager::~CallbackChannelManager()
{
    stop();
}

void CallbackChannelManager::setFromConnection(const ServerConnection &connection)
{
    m_host = connection.hostName();
    m_port = connection.port();
    m_tls = connection.usesTls();
    m_context = connection.param(QStringLiteral("DatasnapContext"));
    // Must come before RegisterCallback, because run reads these members when it builds its own
    // connection.
    m_credentials = connection.credentials();
}

void CallbackChannelManager::setBackoff(int firstMs, int maxMs)
{
    m_firstBackoff = firstMs;
    m_maxBackoff = maxMs;
}

void CallbackChannelManager::RegisterCallback(Callback callback)
{
    // A second call while the thread runs is ignored and keeps the first callback.
    if (m_thread.joinable())
        return;
    m_callback = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
    }
    m_polling = true;
    // The callback and the settings are stored before the thread starts, so run reads them without
    // taking the mutex.
    m_thread = std::thread([this] { run(); });
}

void CallbackChannelManager::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Aborting under the lock means run cannot be clearing m_connection at the same moment,
        // and a blocked poll fails at once and reaches the m_stopping check.
        if (m_connection)
            m_connection->abort();
    }
    // Wakes a back-off wait at once, so that it does not run out its full delay.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_polling = false;
}

QByteArray CallbackChannelManager::registrationArguments() const
{
    QByteArray out;
    json::appendString(out, m_channelName);
    out += ',';
    json::appendString(out, m_managerId);
    out += ',';
    json::appendString(out, m_callbackId);
    out += ',';
    json::appendString(out, m_channelName);
    out += ',';
    json::appendString(out, m_securityToken);
    out += ",null";
    return out;
}

QByteArray CallbackChannelManager::pollArguments(const QByteArray &answer) const
{
    // Later polls leave the channel and callback-id arguments empty and send the previous answer
    // as the last argument.
    QByteArray out = "\"\",";
    json::appendString(out, m_managerId);
    out += ",\"\",\"\",";
    json::appendString(out, m_securityToken);
    out += ',' + answer;
    return out;
}

ChannelMessage readChannelMessage(const ResultList &result)
{
    // An empty result, or a first value that is not a JSON object, becomes a Protocol error, which
    // run handles like any other failed call.
    const QJsonValue message =
        result.isEmpty() ? QJsonValue() : parseJsonValue(result.at(0).toByteArray());
    if (!message.isObject()) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Bildirim kanalından beklenmeyen cevap."));
    }
    const QJsonObject object = message.toObject();
    ChannelMessage read;
    if (object.contains(QLatin1String("broadcast"))) {
        read.kind = ChannelMessage::Notification;
        // A broadcast carries its data as the first element of its array; an invoke carries it as
        // the second.
        read.data = object.value(QLatin1String("broadcast")).toArray().at(0);
    } else if (object.contains(QLatin1String("invoke"))) {
        read.data = object.value(QLatin1String("invoke")).toArray().at(1);
        // An invoke whose data has "created" set to true is answered with true and never reaches
        // the callback.
        read.kind = read.data.toObject().value(QLatin1String("created")).toBool()
                        ? ChannelMessage::Confirmation
                        : ChannelMessage::Notification;
    } else if (object.value(QLatin1String("close")).toBool()) {
        read.kind = ChannelMessage::Close;
    }
    return read;
}

QByteArray CallbackChannelManager::answerTo(const ChannelMessage &message)
{
    switch (message.kind) {
    case ChannelMessage::Idle:
    case ChannelMessage::Close:
        return "null";
    case ChannelMessage::Confirmation:
        return "true";
    case ChannelMessage::Notification:
        break;
    }
    // Without a callback, every notification is still acknowledged with true.
    if (!m_callback)
        return "true";
    try {
        return jsonText(m_callback(message.data));
    } catch (const std::exception &error) {
        qWarning().noquote() << "Bildirim işlenemedi:" << error.what();
        // A callback that throws a std::exception is answered with false, and polling goes on.
        return "false";
    }
}

void CallbackChannelManager::waitBackoff(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate returns early once stop sets m_stopping and ignores spurious wake-ups.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void CallbackChannelManager::run()
{
    ServerConnection connection;
    connection.setHostName(m_host);
    connection.setPort(m_port);
    connection.setUsesTls(m_tls);
    connection.setParam(QStringLiteral("DatasnapContext"), m_context);
    connection.setReadTimeout(m_pollTimeout);
    connection.setCredentials(m_credentials);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The connection lives on this thread's stack; m_connection lends it to stop, under the
        // mutex, only until the loop ends.
        m_connection = &connection;
    }

    bool registered = false;
    QByteArray answer = "null";
    int backoff = m_firstBackoff;
    for (;;) {
        try {
            if (!connection.isOpen())
                connection.open();
            {
                // After this check a stop() aborts the open socket, which wakes the poll.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping)
                    break;
            }
            ResultList result;
            if (!registered) {
                result = callRemote(connection, "DSAdmin", "ConsumeClientChannel",
                                    registrationArguments());
                registered = true;
            } else {
                result = callRemote(connection, "DSAdmin", "ConsumeClientChannel",
                                    pollArguments(answer));
            }
            // A successful call resets the back-off, so the next failure starts again at the first
            // delay.
            backoff = m_firstBackoff;
            const ChannelMessage message = readChannelMessage(result);
            if (message.kind == ChannelMessage::Close)
                break;
            answer = answerTo(message);
        } catch (const ServerError &error) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping)
                    break;
            }
            answer = "null";
            // A 400 after registration means the server lost the registration: the loop registers
            // again at once on the same connection, without waiting.
            if (error.kind() == ServerError::Server && error.httpStatus() == 400 && registered) {
                registered = false; // the server lost the registration: register anew
                continue;
            }
            registered = false;
            connection.close();
            waitBackoff(backoff);
            // Delays double up to the maximum; for example, a first delay of 500 and a maximum of
            // 8000 give 500, 1000, 2000, 4000, 8000, 8000.
            backoff = qMin(backoff * 2, m_maxBackoff);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connection = nullptr;
    // Cleared here as well, so a channel ended by a close message reads as not polling even before
    // stop is called.
    m_polling = false;
}

CallbackChannelManager::Callback queuedUiCallback(std::function<void()> refresh)
{
    // The notification data is ignored; refresh is queued for the UI thread and the server is
    // answered true at once, without waiting for refresh to run.
    return [refresh](const QJsonValue &) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, refresh, Qt::QueuedConnection);
        return QJsonValue(true);
    };
}

bool broadcastToChannel(ServerConnection &connection, const QString &channel,
                        const QJsonValue &message)
{
    QByteArray arguments;
    json::appendString(arguments, channel);
    arguments += ',' + jsonText(message);
    const ResultList result = callRemote(connection, "DSAdmin", "BroadcastToChannel", arguments);
    // Returns true only when the server's first result parses as JSON true.
    return !result.isEmpty() && parseJsonValue(result.at(0).toByteArray()).toBool();
}

} // namespace orvan
