// The callback channel "Kozalak": registrations keyed by manager id and security
// token, long polls held without a worker thread, messages queued per
// registration while no poll waits, repeats of a queued message merged into it.
#pragma once

#include "httpserver.h"
#include "jsonvalue.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace standin {

struct ChannelTiming
{
    std::chrono::milliseconds pollTimeout{30000};
    std::chrono::milliseconds keepMessages{120000};
    std::chrono::milliseconds dropIdleRegistration{600000};
    // A burst of the same message (a price or the news changed many times over)
    // reaches each client once: a message goes out when it has not come again for
    // this long, and at the latest this long after it first came.
    std::chrono::milliseconds settle{150};
    std::chrono::milliseconds settleAtMost{1000};
};

class ChannelHub
{
public:
    using Timing = ChannelTiming;

    explicit ChannelHub(Timing timing = Timing()) : m_timing(timing) {}

    // DSAdmin.ConsumeClientChannel with its six parameters; answers through r now
    // (registration, queued message, error) or later (message, timeout).
    void consume(const std::vector<JsonValue> &params, const Responder &r);
    // Queues the JSON text for every registration listening on the channel.
    void broadcast(const std::string &channel, const std::string &jsonData);
    // Hands settled messages to waiting polls, answers expired polls with a timeout
    // and forgets old messages and idle registrations. Called regularly (every
    // 50 ms) by the server's timer.
    void sweep();
    // Releases every waiting poll with {"close":true}.
    void closeAll();

    size_t registrationCount() const;
    size_t waitingPolls() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Message
    {
        std::string answer; // the complete response body
        Clock::time_point at;   // first sent
        Clock::time_point last; // last sent again
    };
    struct Registration
    {
        std::string callbackId;
        std::set<std::string> channels;
        std::deque<Message> queue;
        Responder poll;
        bool polling = false;
        Clock::time_point deadline;
        Clock::time_point lastSeen;
    };

    static HttpResponse ok(const std::string &body);
    bool settled(const Message &m, Clock::time_point now) const;
    // Answers the waiting poll with the first queued message once it has settled.
    void deliver(Registration &reg, Clock::time_point now);

    Timing m_timing;
    mutable std::mutex m_mutex;
    std::map<std::string, Registration> m_regs;
};

} // namespace standin
