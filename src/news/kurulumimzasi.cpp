/*
 * Supplies the build's Ed25519 public key and checks signatures with OpenSSL's one-shot
 * EVP_DigestVerify. The key is decoded from the base64 text in ORVAN_UPDATE_PUBLIC_KEY, and
 * imzaGecerli takes it as raw bytes, so an empty result from kurulumAcikAnahtari makes every check
 * fail.
 */
#include "kurulumimzasi.h"

#include "guncellemeanahtari.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace orvan {

namespace {

// Raw Ed25519 sizes: 32-byte public keys and 64-byte signatures.
constexpr int anahtarBoyu = 32;
constexpr int imzaBoyu = 64;

// Deleters for unique_ptr, so the key and the context are freed on every return path.
struct AnahtarSil
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct BaglamSil
{
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};

} // namespace

QByteArray kurulumAcikAnahtari()
{
    const auto cozum = QByteArray::fromBase64Encoding(QByteArrayLiteral(ORVAN_UPDATE_PUBLIC_KEY),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // Any base64 error, or a length other than 32 bytes, yields an empty key.
    if (!cozum || cozum.decoded.size() != anahtarBoyu)
        return QByteArray();
    return cozum.decoded;
}

bool demoAnahtariyla()
{
    return ORVAN_UPDATE_KEY_IS_DEMO != 0;
}

void demoAnahtarUyarisi()
{
    // Prints nothing unless the build's demo flag is non-zero.
    if (!demoAnahtariyla())
        return;
    std::fputs("orvan-b2b: WARNING: this program was built with the stand-in's demo update "
               "key (ORVAN_UPDATE_PUBLIC_KEY); it would start any installer signed with "
               "that public demo key. For trials only.\n",
               stderr);
}

bool imzaGecerli(const QByteArray &veri, const QByteArray &imza, const QByteArray &acikAnahtar)
{
    // Wrong sizes are refused before OpenSSL sees the bytes.
    if (imza.size() != imzaBoyu || acikAnahtar.size() != anahtarBoyu)
        return false;
    std::unique_ptr<EVP_PKEY, AnahtarSil> anahtar(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char *>(acikAnahtar.constData()), anahtarBoyu));
    std::unique_ptr<EVP_MD_CTX, BaglamSil> baglam(EVP_MD_CTX_new());
    if (!anahtar || !baglam)
        return false;
    // Ed25519 signs the message itself: no separate digest is named.
    if (EVP_DigestVerifyInit(baglam.get(), nullptr, nullptr, nullptr, anahtar.get()) != 1)
        return false;
    // Only a result of 1 counts; 0 for a bad signature and negative error codes both give false.
    return EVP_DigestVerify(baglam.get(), reinterpret_cast<const unsigned char *>(imza.constData()),
                            imzaBoyu,
                            reinterpret_cast<const unsigned char *>(veri.constData()),
                            size_t(veri.size()))
           == 1;
}

} // namespace orvan
