#pragma once

// Whether a server's certificate chain, as another TLS stack presented it (the
// embedded web views' engine), is one the client's own connections would take:
// verified against the same store (the system's CAs plus the build's CA), for
// the host that was asked for, within its validity, for a TLS server.

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvan {

struct CertificateCheck
{
    bool trusted = false;
    QString reason; // why not, in the words of the connection messages
};

// `chain`: the server's certificate first, then the ones it sent to link it to
// a CA, each DER encoded. `host`: a name or an IP address.
CertificateCheck checkServerCertificate(const QList<QByteArray> &chain, const QString &host);

} // namespace orvan
