#pragma once

// Trust for the client's web requests (stock pictures, forms, the payment page's
// address, the version download), which go through Qt's network access rather
// than the application server's connection: the same CA certificates as that
// connection (the system's store and the build's own CA), TLS 1.2 or newer.
// Redirects from https to http stay refused by each request's redirect policy.

namespace orvan {

// Sets Qt's default TLS configuration once, at start-up, before any request.
void installWebTrust();

} // namespace orvan
