#pragma once

// Trust for a CA made at test time, for test programs only (testtrust.cpp).

#include <QString>

namespace orvan::test {

// Makes the certificates of a TLS test run in `folder` with openssl (see
// make-test-certs.sh) and has this test program trust their CA, beside the
// system's store. False when openssl fails.
bool makeTestCertificates(const QString &folder);

} // namespace orvan::test
