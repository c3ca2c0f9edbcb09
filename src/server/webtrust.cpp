#include "webtrust.h"

#include "tlsclient.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace orvan {

void installWebTrust()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    const QList<QSslCertificate> extra =
        QSslCertificate::fromData(extraTrustedCaPem(), QSsl::Pem);
    if (!extra.isEmpty()) {
        // Naming CA certificates replaces the system's on-demand store in Qt:
        // list the system's explicitly beside the build's.
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    }
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace orvan
