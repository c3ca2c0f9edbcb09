/*
 * Builds and signs update manifests. updateManifest turns installer bytes into a four-line text
 * holding the version, the size and the lowercase SHA-256 hex. signUpdate signs that text with an
 * Ed25519 key read from PEM and returns the 64 raw signature bytes, or an empty string on failure.
 * signFileCommand chains these for the command line: it reads the file and an optional key file,
 * falls back to the built-in demo key with a warning, and writes the manifest and its .sig beside
 * the file at manifestPath. signWithStrangerKey signs with a key generated for that one call.
 */
#include "updatesigning.h"

#include "demoupdatekey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace standin {

namespace {

// Deleters that let std::unique_ptr release each OpenSSL object on every return path, including
// the early error returns below.
struct PkeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct CtxFree
{
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); }
};
struct BioFree
{
    void operator()(BIO *p) const { BIO_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Signs in one shot. EVP_DigestSignInit with a null digest is how OpenSSL takes Ed25519 keys,
// which have no separate digest step. The 64-byte buffer is filled in place. Any failure, or a
// length other than 64, yields an empty string, which the callers treat as failure.
std::string sign(const std::string &data, EVP_PKEY *key)
{
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    std::string sig(64, '\0');
    size_t len = sig.size();
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(&sig[0]), &len,
                          reinterpret_cast<const unsigned char *>(data.data()), data.size())
               != 1
        || len != 64)
        return std::string();
    return sig;
}

} // namespace

const char *demoUpdateKeyPem()
{
    return kDemoUpdateKeyPem;
}

std::string signUpdate(const std::string &data, const std::string &pem, std::string *error)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A key that parses but is not Ed25519 is refused here, so sign only gets keys whose
    // signatures are 64 bytes.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        if (error)
            *error = "not an Ed25519 private key in PEM";
        return std::string();
    }
    std::string sig = sign(data, key.get());
    // error is set only when a pointer was given; with nullptr, the empty return is the only sign
    // of failure.
    if (sig.empty() && error)
        *error = "signing failed";
    return sig;
}

std::string signWithStrangerKey(const std::string &data)
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY *raw = nullptr;
    // If no key can be made, 64 zero bytes come back instead of an empty string, so the result
    // still has a signature's length.
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        return std::string(64, '\0');
    Pkey key(raw);
    return sign(data, key.get());
}

std::string updateManifest(const std::string &installer, long long version)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The hex loop writes the high nibble first in lowercase: a digest byte 0xA7 becomes "a7",
    // giving 64 characters for the 32-byte digest.
    SHA256(reinterpret_cast<const unsigned char *>(installer.data()), installer.size(), digest);
    static const char hex[] = "0123456789abcdef";
    std::string sha;
    for (unsigned char b : digest) {
        sha += hex[b >> 4];
        sha += hex[b & 15];
    }
    // Four newline-terminated lines: format, version, the installer's byte count and its digest.
    // These exact bytes are what gets signed, so any change to the text changes every signature.
    return "orvan-update 1\nversion " + std::to_string(version) + "\nsize "
           + std::to_string(installer.size()) + "\nsha256 " + sha + "\n";
}

std::string manifestPath(const std::string &file)
{
    // Only a trailing ".exe" after the last slash is dropped. "dir/Setup.exe" gives
    // "dir/Setup.manifest". In "a.b/setup" the dot is before the slash, so the whole name stays:
    // "a.b/setup.manifest". The compare is case-sensitive, so "Setup.EXE" gives
    // "Setup.EXE.manifest".
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    std::string stem = file;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)
        && file.compare(dot, std::string::npos, ".exe") == 0)
        stem = file.substr(0, dot);
    return stem + ".manifest";
}

namespace {

bool writeFile(const std::string &path, const std::string &bytes)
{
    // Closing before the check makes the stream state cover the open, the write and the final
    // flush.
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), std::streamsize(bytes.size()));
    o.close();
    if (!o)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return bool(o);
}

} // namespace

int signFileCommand(const std::string &file, long long version, const std::string &keyFile)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    std::ostringstream data;
    data << in.rdbuf();
    // The demo key is the default; a named key file replaces it entirely.
    std::string pem = demoUpdateKeyPem();
    if (!keyFile.empty()) {
        std::ifstream k(keyFile, std::ios::binary);
        if (!k) {
            std::fprintf(stderr, "cannot read the key %s\n", keyFile.c_str());
            return 1;
        }
        std::ostringstream text;
        text << k.rdbuf();
        pem = text.str();
    } else {
        std::fprintf(stderr, "signing with the stand-in's DEMO key: only a client built "
                             "with the demo key accepts it\n");
    }
    const std::string manifest = updateManifest(data.str(), version);
    std::string error;
    // The signature covers the manifest text, not the installer; the installer is bound only
    // through the size and digest lines.
    const std::string sig = signUpdate(manifest, pem, &error);
    if (sig.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string out = manifestPath(file);
    // The manifest is written first, so a failure writing the signature leaves the manifest on
    // disk without one.
    if (!writeFile(out, manifest) || !writeFile(out + ".sig", sig))
        return 1;
    std::printf("%s written (version %lld, %zu bytes)\n%s.sig written (64-byte Ed25519 "
                "signature)\n",
                out.c_str(), version, data.str().size(), out.c_str());
    return 0;
}

} // namespace standin
