#pragma once

// The stand-in application server of this build, started for one test on free
// ports with a small database of its own, and stopped when the test ends.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace orvan {
class ServerConnection;
}

namespace orvan::test {

class StandinProcess
{
public:
    StandinProcess() = default;
    ~StandinProcess();

    // Whether the build has the stand-in program (tests skip without it).
    static bool available();
    // Hands the connection (and its clones) the login of a demo computer's user,
    // "DEMO-<NAME>" with the name NAME and the password "1234": its BuyukGetir
    // carries them, and every later call the token of that answer.
    static void demoLogin(ServerConnection &connection, const QString &computerId);
    // Runs an administration command on the test's database (bind, set-news, ...);
    // commands that broadcast reach the running server. Returns the exit code.
    int admin(const QStringList &arguments);
    // Starts the server; returns an error text, empty on success.
    QString start(int stocks = 300);
    // Stops the server; a later start() or restart() listens on the same ports
    // with the same database.
    void stop();
    QString restart(int stocks = 300);
    quint16 port() const { return m_port; }
    // The server's process id while it runs (a test may kill it from another thread).
    qint64 processId() const { return m_process.processId(); }
    // The web and download server's port.
    quint16 webPort() const { return m_webPort; }

private:
    QStringList common() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_webPort = 0;
};

} // namespace orvan::test
