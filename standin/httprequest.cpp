/*
 * Parses an HTTP request head from plain text, with helpers for percent-decoding and query
 * splitting. readRequestHead splits the request line, lower-cases header names into
 * request.headers, then looks them up through header() to settle keep-alive, reject any
 * Transfer-Encoding and check Content-Length against the body limit. A refusal comes back as a
 * status and message in RequestHead.
 */
#include "httprequest.h"

#include <cctype>

namespace standin {

const std::string *HttpRequest::header(const std::string &lowerName) const
{
    // Linear search returning the first match; the pointer stays valid only while headers is
    // unchanged. The name must already be lower case, as stored names are.
    for (const auto &h : headers) {
        if (h.first == lowerName)
            return &h.second;
    }
    return nullptr;
}

std::string percentDecode(const std::string &s, bool plusIsSpace)
{
    std::string out;
    out.reserve(s.size());
    auto hexval = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (size_t k = 0; k < s.size(); ++k) {
        char c = s[k];
        // Needs two characters after '%'; an incomplete or non-hex escape such as a trailing "%4"
        // or "%zz" is copied literally. Example: "a%2Fb+c" gives "a/b c" with plusIsSpace, "a/b+c"
        // without.
        if (c == '%' && k + 2 < s.size()) {
            int a = hexval(s[k + 1]);
            int b = hexval(s[k + 2]);
            if (a >= 0 && b >= 0) {
                out += char(a * 16 + b);
                k += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(const std::string &q)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    // "<=" lets the part after the last '&' be read; then pos passes the size and ends the loop.
    // Empty parts are skipped, so "a=1&&b" gives two pairs, and "b", having no '=', gets an empty
    // value.
    while (pos <= q.size()) {
        size_t amp = q.find('&', pos);
        if (amp == std::string::npos)
            amp = q.size();
        std::string part = q.substr(pos, amp - pos);
        if (!part.empty()) {
            size_t eq = part.find('=');
            std::string k = percentDecode(part.substr(0, eq), true);
            std::string v = eq == std::string::npos ? std::string()
                                                    : percentDecode(part.substr(eq + 1), true);
            out.emplace_back(std::move(k), std::move(v));
        }
        pos = amp + 1;
    }
    return out;
}

namespace {

RequestHead refused(int status, std::string message)
{
    RequestHead head;
    head.refusal = status;
    head.message = std::move(message);
    return head;
}

} // namespace

RequestHead readRequestHead(const std::string &head, size_t maxBodyBytes, HttpRequest &request)
{
    RequestHead result;
    size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    // Split at the first and last blank: "GET /a?b=1 HTTP/1.1" gives method GET, target "/a?b=1",
    // version "HTTP/1.1". A line with a single blank makes sp1 equal sp2 and is refused.
    size_t sp1 = line.find(' ');
    size_t sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1)
        return refused(400, "malformed request line");
    request.method = line.substr(0, sp1);
    request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    request.version = line.substr(sp2 + 1);
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")
        return refused(400, "unsupported HTTP version");
    size_t q = request.target.find('?');
    // Only the path is decoded, keeping '+'; the query stays raw for parseQuery.
    request.path = percentDecode(request.target.substr(0, q), false);
    if (q != std::string::npos)
        request.query = request.target.substr(q + 1);
    // HTTP/1.1 stays open by default, HTTP/1.0 closes; a Connection header below can override
    // either.
    result.keepAlive = request.version == "HTTP/1.1";
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    int contentLengths = 0;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos)
            e = head.size();
        std::string h = head.substr(pos, e - pos);
        pos = e + 2;
        size_t colon = h.find(':');
        if (colon == std::string::npos || colon == 0)
            return refused(400, "malformed header line");
        std::string name = h.substr(0, colon);
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string value = h.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(0, 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // Counted because header() sees only the first; two Content-Length lines are refused
        // below.
        if (name == "content-length")
            ++contentLengths;
        request.headers.emplace_back(std::move(name), std::move(value));
    }
    if (const std::string *c = request.header("connection")) {
        std::string v = *c;
        for (char &ch : v)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // "close" is tested first, so a value naming both closes the connection.
        if (v.find("close") != std::string::npos)
            result.keepAlive = false;
        else if (v.find("keep-alive") != std::string::npos)
            result.keepAlive = true;
    }
    if (request.header("transfer-encoding"))
        return refused(400, "chunked or other transfer codings are not accepted in requests");
    if (const std::string *cl = request.header("content-length")) {
        // At most 18 digits keeps the value below 10^18, within unsigned long long, so stoull
        // cannot overflow.
        bool digits = !cl->empty() && cl->size() <= 18 && contentLengths == 1;
        for (char c : *cl)
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            return refused(400, "invalid Content-Length");
        result.bodyLength = std::stoull(*cl);
        request.hasContentLength = true;
        if (result.bodyLength > maxBodyBytes) {
            return refused(413, "request body of " + *cl + " bytes is larger than the limit of "
                                    + std::to_string(maxBodyBytes) + " bytes");
        }
    }
    return result;
}

} // namespace standin
