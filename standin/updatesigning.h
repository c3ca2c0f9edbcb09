// Detached Ed25519 signatures of update installers, as the download server
// publishes them beside the installer: the 64 raw bytes.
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

// `orvan-standin sign FILE [--key PEM]`: writes FILE.sig. Returns the exit code.
int signFileCommand(const std::string &file, const std::string &keyFile);

} // namespace standin
