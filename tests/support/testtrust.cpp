// Certificates made for a TLS test run. Test programs are linked with the test
// build of the trusted CAs (src/trust/extratrust.cpp), which reads the CA file
// named by ORVAN_TEST_CA_FILE; the shipped program has no such reading.

#include "testtrust.h"

#include <QDir>
#include <QProcess>

namespace orvan {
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
