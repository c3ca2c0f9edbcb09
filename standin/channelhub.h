// The callback channel "Kozalak": registrations keyed by manager id and security
// token, long polls held without a worker thread, messages queued per
// registration while no poll waits.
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
    // Answers expired polls with a timeout and forgets old messages and idle
    // registrations. Called regularly by the server's timer.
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
        Clock::time_point at;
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

    Timing m_timing;
    mutable std::mutex m_mutex;
    std::map<std::string, Registration> m_regs;
};

} // namespace standin
