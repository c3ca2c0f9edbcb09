#include "standinprocess.h"

#include "server/serverconnection.h"
#include "server/sessioncredentials.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvan::test {

namespace {

QString program()
{
    return QStringLiteral(ORVAN_STANDIN_BIN);
}

} // namespace

StandinProcess::~StandinProcess()
{
    stop();
}

bool StandinProcess::available()
{
    return QFileInfo(program()).isExecutable();
}

void StandinProcess::demoLogin(ServerConnection &connection, const QString &computerId)
{
    // Only a leading "DEMO-" is removed, so "DEMO-X1" logs in as "X1" and an id without the prefix
    // is used whole.
    QString name = computerId;
    name.remove(QRegularExpression(QStringLiteral("^DEMO-")));
    connection.credentials()->setLogin(name, QStringLiteral("1234"), computerId);
}

QStringList StandinProcess::common() const
{
    QStringList args{QStringLiteral("--db"), m_dir.filePath(QStringLiteral("standin.db"))};
    // Once a start has found the port, it is passed along, so admin commands and a restart use
    // that server's port.
    if (m_port != 0)
        args << QStringLiteral("--port") << QString::number(m_port);
    return args;
}

int StandinProcess::admin(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program(), common() + arguments);
    // Gives -1 when the program does not finish within 60 s, which also covers a program that
    // never started.
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitCode();
}

QString StandinProcess::start(int stocks)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    m_process.setProgram(program());
    // A second start (a restart) keeps the ports and the database of the first.
    const bool again = m_port != 0;
    QStringList args = common();
    // On the first start, port 0 asks for a free port; later starts get the old port from
    // common().
    if (!again)
        args << QStringLiteral("--port") << QStringLiteral("0");
    args << QStringLiteral("--web-port") << QString::number(again ? m_webPort : 0);
    args << QStringLiteral("--stocks") << QString::number(stocks) << QStringLiteral("--quiet");
    m_process.setArguments(args);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return m_process.errorString();
    // "orvan-standin: application server on 127.0.0.1:PORT, web and download server
    // on 127.0.0.1:PORT ..."
    const QRegularExpression line(QStringLiteral("application server on [^:]+:(\\d+)"));
    const QRegularExpression web(QStringLiteral("download server on [^:]+:(\\d+)"));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Resetting to 0 makes the loop wait for the new announcement instead of ending at once with
    // the old number.
    if (again)
        m_port = 0;
    // Stops when the port is announced, after 60 s, or when the process exits. The web port is
    // taken from the same output whenever it appears.
    while (m_port == 0 && clock.elapsed() < 60000) {
        m_process.waitForReadyRead(500);
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(output));
        if (m.hasMatch())
            m_port = quint16(m.captured(1).toUInt());
        const QRegularExpressionMatch w = web.match(QString::fromUtf8(output));
        if (w.hasMatch())
            m_webPort = quint16(w.captured(1).toUInt());
        if (m_process.state() != QProcess::Running)
            break;
    }
    // On failure the error text is everything read from stdout followed by stderr.
    if (m_port == 0)
        return QString::fromUtf8(output + m_process.readAllStandardError());
    return QString();
}

QString StandinProcess::restart(int stocks)
{
    stop();
    return start(stocks);
}

void StandinProcess::stop()
{
    if (m_process.state() == QProcess::Running) {
        m_process.terminate();
        // Asks the process to end, and kills it after 5 s if it has not.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
}

} // namespace orvan::test
