// The stand-in's reading of a request: request line and headers, then the JSON
// body the application server parses. A head is accepted or refused with 400 or
// 413; an accepted body that parses writes back as JSON that parses to the same
// text again.

#include "httprequest.h"
#include "jsonvalue.h"

#include <cstdlib>
#include <string>

namespace {

constexpr size_t maxBodyBytes = 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return 0;
    standin::HttpRequest request;
    const standin::RequestHead head =
        standin::readRequestHead(bytes.substr(0, headEnd), maxBodyBytes, request);
    if (head.refusal != 0) {
        if ((head.refusal != 400 && head.refusal != 413) || head.message.empty())
            std::abort();
        return 0;
    }
    if (head.bodyLength > maxBodyBytes || (head.bodyLength > 0 && !request.hasContentLength))
        std::abort();
    standin::parseQuery(request.query);

    const std::string body = bytes.substr(headEnd + 4, head.bodyLength);
    const standin::JsonParseResult parsed = standin::parseJson(body);
    if (!parsed.ok)
        return 0;
    std::string written;
    standin::appendJsonValue(written, parsed.value);
    const standin::JsonParseResult again = standin::parseJson(written);
    if (!again.ok)
        std::abort();
    std::string rewritten;
    standin::appendJsonValue(rewritten, again.value);
    if (rewritten != written)
        std::abort();
    return 0;
}
