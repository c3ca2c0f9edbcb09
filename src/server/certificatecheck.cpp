/*
 * Checks a server certificate chain, given as DER blobs from some other TLS stack, against the
 * client's CA store. Each blob is parsed into an OpenSSL certificate, and a blob with trailing
 * bytes is rejected. The first certificate is the one verified; the rest go on a stack of
 * intermediates. An X509 store context then checks purpose, host name or IP address, and the
 * chain. Each failure returns an untrusted result with a reason and clears the OpenSSL error
 * queue. The deleter structs let unique_ptr free each OpenSSL object on every early return.
 */
#include "certificatecheck.h"

#include "tlsclient.h"

#include <QHostAddress>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace orvan {

namespace {

struct CertificateFree
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, CertificateFree>;

struct ChainFree
{
    // sk_X509_pop_free frees every certificate still on the stack as well as the stack itself, so
    // the stack owns what is pushed onto it.
    void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
};

struct ContextFree
{
    void operator()(X509_STORE_CTX *context) const { X509_STORE_CTX_free(context); }
};

Certificate fromDer(const QByteArray &der)
{
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    // d2i_X509 advances p past the bytes it consumed, which is what the trailing-bytes check below
    // compares against the blob's end.
    X509 *certificate = d2i_X509(nullptr, &p, long(der.size()));
    // Bytes after the certificate mean it was not one certificate.
    if (certificate && p != reinterpret_cast<const unsigned char *>(der.constData()) + der.size()) {
        X509_free(certificate);
        certificate = nullptr;
    }
    return Certificate(certificate);
}

CertificateCheck refused(const QString &reason)
{
    // Clears the errors the failed OpenSSL call queued, so later OpenSSL calls on this thread do
    // not report them.
    ERR_clear_error();
    CertificateCheck check;
    check.reason = reason;
    return check;
}

} // namespace

CertificateCheck checkServerCertificate(const QList<QByteArray> &chain, const QString &host)
{
    const QString unreadable = QStringLiteral("sunucu sertifikası okunamadı");
    if (chain.isEmpty() || host.isEmpty())
        return refused(unreadable);
    const Certificate server = fromDer(chain.first());
    if (!server)
        return refused(unreadable);
    std::unique_ptr<STACK_OF(X509), ChainFree> links(sk_X509_new_null());
    // Index 0 is the server's certificate, so only the later entries become links.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        Certificate link = fromDer(chain.at(i));
        if (!link)
            return refused(unreadable);
        // release() hands ownership to the stack, whose ChainFree deleter frees it.
        sk_X509_push(links.get(), link.release());
    }

    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!context
        || X509_STORE_CTX_init(context.get(), trustedCaStore(), server.get(), links.get()) != 1)
        return refused(QStringLiteral("sunucu sertifikası doğrulanamadı"));
    // The same checks as the client's own TLS connections: a certificate for a
    // TLS server, for this host (names against the name entries, an address
    // against the address entries).
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    const bool address = !QHostAddress(host).isNull();
    const int named = address ? X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData())
                              : X509_VERIFY_PARAM_set1_host(parameters, name.constData(),
                                                            size_t(name.size()));
    // A failure to set the expected host or address is reported with the same reason as a host
    // mismatch.
    if (named != 1)
        return refused(certificateFailureReason(X509_V_ERR_HOSTNAME_MISMATCH));
    if (X509_verify_cert(context.get()) != 1)
        return refused(certificateFailureReason(X509_STORE_CTX_get_error(context.get())));
    CertificateCheck check;
    check.trusted = true;
    return check;
}

} // namespace orvan
