// The CAs trusted beside the system's store: the build's CA file, if one was
// given. Compiled twice: as is for the program, and with ORVAN_TEST_TRUST for
// test programs only, which also trust the CA a test made for its run (the PEM
// file named by ORVAN_TEST_CA_FILE). The program so has no way, no symbol and
// no variable, to trust more at run time.

#include "server/tlsclient.h"

#include "buildca.h"

#ifdef ORVAN_TEST_TRUST
#include <QFile>
#endif

namespace orvan {

QByteArray extraTrustedCaPem()
{
    QByteArray pem(ORVAN_APP_SERVER_CA_PEM);
#ifdef ORVAN_TEST_TRUST
    QFile testCa(qEnvironmentVariable("ORVAN_TEST_CA_FILE"));
    if (!testCa.fileName().isEmpty() && testCa.open(QIODevice::ReadOnly))
        pem += '\n' + testCa.readAll();
#endif
    return pem.trimmed();
}

} // namespace orvan
