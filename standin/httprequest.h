// An HTTP request as the stand-in's servers receive it, and the reading of its
// head (request line and header lines) without a socket: the connection hands
// over the bytes before the blank line and acts on the outcome.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct HttpRequest
{
    std::string method;
    std::string target;   // as sent
    std::string path;     // target without the query, percent-decoded
    std::string query;    // raw query text after '?'
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers; // names lower case
    std::string body;
    bool hasContentLength = false;
    std::string peer;

    const std::string *header(const std::string &lowerName) const;
};

// The outcome of reading a request's head.
struct RequestHead
{
    int refusal = 0;        // 0 when the head is accepted, else the HTTP status to answer
    std::string message;    // why it was refused
    size_t bodyLength = 0;  // from Content-Length (0 without one)
    bool keepAlive = true;  // whether the connection stays open after the answer
};

// Fills request's method, target, path, query, version, headers and
// hasContentLength from head (the text before "\r\n\r\n"). A body longer than
// maxBodyBytes is refused with 413; anything malformed with 400.
RequestHead readRequestHead(const std::string &head, size_t maxBodyBytes, HttpRequest &request);

// %XX escapes decoded (and "+" as a blank in query texts).
std::string percentDecode(const std::string &s, bool plusIsSpace);
// Query text "a=1&b=x%20y" into decoded pairs.
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string &q);

} // namespace standin
