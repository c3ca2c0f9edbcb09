// The notification channel's answers as the client reads them: the result list
// of a registration or a poll, read into one message. Whatever arrives, it is a
// message or a protocol error; a closing message carries no data.

#include "server/callbackchannel.h"
#include "server/resultlist.h"
#include "server/servererror.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const orvan::ResultList result = orvan::splitResultList(body);
        const orvan::ChannelMessage message = orvan::readChannelMessage(result);
        if ((message.kind == orvan::ChannelMessage::Close
             || message.kind == orvan::ChannelMessage::Idle)
            && !message.data.isNull())
            std::abort();
    } catch (const orvan::ServerError &error) {
        if (error.kind() != orvan::ServerError::Protocol)
            std::abort();
    }
    return 0;
}
