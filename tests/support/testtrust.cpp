// Linked into test programs only: the CA certificate a test made for its run
// (the PEM file named by ORVAN_TEST_CA_FILE) is trusted for https connections
// beside the system's store and the build's CA. The shipped client carries no
// definition of testTrustedCaPem, so nothing can add trust to it at run time.

#include "testtrust.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace orvan {

QByteArray testTrustedCaPem()
{
    QFile file(qEnvironmentVariable("ORVAN_TEST_CA_FILE"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

namespace test {

bool makeTestCertificates(const QString &folder)
{
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(QStringLiteral("bash"),
               {QStringLiteral(ORVAN_TEST_SUPPORT "/make-test-certs.sh"), folder});
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        return false;
    // Read when the first TLS connection is made.
    qputenv("ORVAN_TEST_CA_FILE", QDir(folder).filePath(QStringLiteral("ca.pem")).toUtf8());
    return true;
}

} // namespace test
} // namespace orvan
