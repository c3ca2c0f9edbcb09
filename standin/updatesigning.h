// The signed description of an update installer, as the download server
// publishes it beside the installer: "OrvanSetup.manifest" (format version,
// the version the installer installs, its size and SHA-256) and
// "OrvanSetup.manifest.sig", the Ed25519 signature of the description's bytes
// (64 raw bytes).
#pragma once

#include <string>

namespace standin {

// The stand-in's demo-only private key (PEM).
const char *demoUpdateKeyPem();

// The signature of `data` with the private key in `pem` (PKCS#8 PEM, Ed25519);
// empty with the reason in `error` when the key cannot be used.
std::string signUpdate(const std::string &data, const std::string &pem, std::string *error);

// The signature of `data` with a key made for this call alone: what an installer
// signed by somebody else looks like.
std::string signWithStrangerKey(const std::string &data);

// The description of `installer` as the version `version`: four lines of text.
std::string updateManifest(const std::string &installer, long long version);

// Where the description of the installer `file` goes: beside it, its name with
// ".manifest" in place of ".exe" ("OrvanSetup.manifest").
std::string manifestPath(const std::string &file);

// `orvan-standin sign FILE --version N [--key PEM]`: writes the description of
// FILE and its signature beside it. Returns the exit code.
int signFileCommand(const std::string &file, long long version, const std::string &keyFile);

} // namespace standin
