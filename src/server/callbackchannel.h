#pragma once

// The callback channel manager: keeps one registration on the server's channel
// "Kozalak" for the whole run and long-polls it on a thread of its own, over a
// connection of its own. Every broadcast on the channel, and every message sent
// to this client's callback, is handed to the registered callback on that
// thread; the callback's answer goes back with the next poll.
//
// - registration: manager id "KozalakId", a random callback id and a random
//   security token (the token tells this process apart from every other client);
// - a poll the server answers with 400 (registration unknown, e.g. after a server
//   restart) registers anew at once;
// - a transport failure closes the connection, waits and registers anew, the
//   wait growing from 1 s to at most 30 s;
// - {"close":true} from the server ends polling;
// - stop() (also run by the destructor) wakes a waiting poll and returns
//   promptly.

#include <QJsonValue>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvan {

class ServerConnection;
class SessionCredentials;
struct ResultList;

// One answer of the channel to a registration or a poll, as the client acts on it.
struct ChannelMessage
{
    enum Kind {
        Idle,         // the poll timed out, or a message this client does not know
        Confirmation, // the registration's own confirmation
        Notification, // a broadcast, or a message sent to this client's callback
        Close,        // the server ends polling
    };
    Kind kind = Idle;
    QJsonValue data; // the notification's argument
};

// Reads the result list of the channel's answer. Raises a Protocol ServerError
// when it does not hold a message object.
ChannelMessage readChannelMessage(const ResultList &result);

class CallbackChannelManager
{
public:
    using Callback = std::function<QJsonValue(const QJsonValue &argument)>;

    CallbackChannelManager();
    ~CallbackChannelManager();
    CallbackChannelManager(const CallbackChannelManager &) = delete;
    CallbackChannelManager &operator=(const CallbackChannelManager &) = delete;

    // Settings, as the main window sets them before registering.
    QString DSHostname() const { return m_host; }
    void setDSHostname(const QString &host) { m_host = host; }
    QString DSPort() const { return m_port; }
    void setDSPort(const QString &port) { m_port = port; }
    QString ChannelName() const { return m_channelName; }
    QString ManagerId() const { return m_managerId; }
    // Host and port from the main connection's parameters, and its credentials:
    // the channel's calls carry the session token like every other call.
    void setFromConnection(const ServerConnection &connection);

    QString callbackId() const { return m_callbackId; }
    QString securityToken() const { return m_securityToken; }

    // Waits before registering anew after a transport failure (ms).
    void setBackoff(int firstMs, int maxMs);
    // Read timeout of a poll; above the server's 30 s hold (default 45 s).
    void setPollTimeout(int ms) { m_pollTimeout = ms; }

    // Registers the callback and starts polling. Call once.
    void RegisterCallback(Callback callback);
    // Ends polling and joins the polling thread.
    void stop();
    bool isPolling() const { return m_polling; }

private:
    void run();
    QByteArray pollArguments(const QByteArray &answer) const;
    QByteArray registrationArguments() const;
    // Handles one message; returns the JSON text to send with the next poll.
    QByteArray answerTo(const ChannelMessage &message);
    void waitBackoff(int ms);

    QString m_host;
    QString m_port;
    bool m_tls; // the https scheme, verified like every call
    QString m_context;
    std::shared_ptr<SessionCredentials> m_credentials;
    QString m_channelName;
    QString m_managerId;
    QString m_callbackId;
    QString m_securityToken;
    int m_firstBackoff = 1000;
    int m_maxBackoff = 30000;
    int m_pollTimeout = 45000;

    Callback m_callback;
    std::thread m_thread;
    std::mutex m_mutex; // guards m_connection and m_stopping
    std::condition_variable m_wake;
    bool m_stopping = false;
    ServerConnection *m_connection = nullptr; // the polling thread's connection
    std::atomic<bool> m_polling {false};
};

// A callback for the channel: hands refresh to the UI thread (queued on the
// application object, not waited for) and answers true at once.
CallbackChannelManager::Callback queuedUiCallback(std::function<void()> refresh);

// Broadcasts a JSON message on a channel (administration and tests); returns the
// server's answer.
bool broadcastToChannel(ServerConnection &connection, const QString &channel,
                        const QJsonValue &message);

} // namespace orvan
