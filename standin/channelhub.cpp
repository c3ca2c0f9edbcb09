/*
 * Keeps one registration per manager id and security token, holds at most one long-poll Responder
 * per registration, and answers it with the oldest queued message once that message has settled.
 * consume either registers (callback id given) and replies at once, or parks a poll. broadcast
 * queues or merges a body for each registration listening on the channel. sweep, called on a
 * timer, delivers settled messages, forgets polls whose connection is gone, times out expired ones
 * and prunes old messages and idle registrations. Every method that touches registrations holds
 * m_mutex.
 */
#include "channelhub.h"

#include <algorithm>

namespace standin {

namespace {

const char *kTimeout = "{\"result\":[{\"timeout\":true}]}";
const char *kClose = "{\"result\":[{\"close\":true}]}";

HttpResponse errorResponse(int status, const std::string &msg)
{
    HttpResponse r;
    r.status = status;
    r.body = "{\"error\":";
    appendJsonString(r.body, msg);
    r.body += '}';
    return r;
}

// Splits a comma list into a set of names trimmed of spaces only, skipping empty pieces: "a, ,b,"
// gives {a, b} and an empty string gives an empty set. Looping while pos <= size lets the piece
// after the last comma be read.
std::set<std::string> splitNames(const std::string &s)
{
    std::set<std::string> out;
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t c = s.find(',', pos);
        if (c == std::string::npos)
            c = s.size();
        std::string n = s.substr(pos, c - pos);
        while (!n.empty() && n.front() == ' ')
            n.erase(0, 1);
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        if (!n.empty())
            out.insert(n);
        pos = c + 1;
    }
    return out;
}

} // namespace

HttpResponse ChannelHub::ok(const std::string &body)
{
    HttpResponse r;
    r.body = body;
    return r;
}

bool ChannelHub::settled(const Message &m, Clock::time_point now) const
{
    // Ready once no repeat has moved `last` for settle, or once settleAtMost has passed since
    // `at`: with the defaults, a body repeated every 100 ms still goes out 1000 ms after it first
    // came.
    return now - m.last >= m_timing.settle || now - m.at >= m_timing.settleAtMost;
}

void ChannelHub::deliver(Registration &reg, Clock::time_point now)
{
    if (!reg.polling || reg.queue.empty() || !settled(reg.queue.front(), now))
        return;
    // polling is cleared before the send, and the message is popped only when send reports
    // success, so a failed send leaves it queued for the next poll.
    reg.polling = false;
    if (reg.poll.send(ok(reg.queue.front().answer)))
        reg.queue.pop_front();
}

void ChannelHub::consume(const std::vector<JsonValue> &p, const Responder &r)
{
    if (p.size() != 6) {
        r.send(errorResponse(400, "ConsumeClientChannel expects 6 arguments, got "
                                      + std::to_string(p.size())));
        return;
    }
    for (int k = 0; k < 5; ++k) {
        if (!p[size_t(k)].isString()) {
            r.send(errorResponse(400, "ConsumeClientChannel argument " + std::to_string(k + 1)
                                          + " must be a string"));
            return;
        }
    }
    const std::string &channel = p[0].toString();
    const std::string &managerId = p[1].toString();
    const std::string &callbackId = p[2].toString();
    const std::string &token = p[4].toString();
    if (managerId.empty() || token.empty()) {
        r.send(errorResponse(400, "ConsumeClientChannel needs a manager id and a security token"));
        return;
    }
    std::string key = managerId + '\n' + token;
    auto now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);

    // A non-empty callback id means registration, answered at once with an invoke body echoing the
    // callback id; a poll still parked under the same key is released with a timeout first so it
    // is not orphaned.
    if (!callbackId.empty()) {
        if (channel.empty()) {
            r.send(errorResponse(400, "registration without a channel name"));
            return;
        }
        Registration &reg = m_regs[key];
        if (reg.polling) {
            reg.poll.send(ok(kTimeout));
            reg.polling = false;
        }
        reg.callbackId = callbackId;
        // Argument 4 replaces the earlier channel set and the named channel is added to it, so
        // re-registering with fewer names stops deliveries for the dropped ones.
        reg.channels = splitNames(p[3].toString());
        reg.channels.insert(channel);
        reg.lastSeen = now;
        std::string body = "{\"result\":[{\"invoke\":[";
        appendJsonString(body, callbackId);
        body += ",{\"created\":true},1]}]}";
        r.send(ok(body));
        return;
    }

    auto it = m_regs.find(key);
    if (it == m_regs.end()) {
        r.send(errorResponse(400, "no channel registration for this manager id and security "
                                  "token; register again"));
        return;
    }
    Registration &reg = it->second;
    reg.lastSeen = now;
    if (reg.polling) {
        reg.poll.send(ok(kTimeout)); // a second poll releases the waiting first one
        reg.polling = false;
    }
    // Age is measured from first arrival, so a message older than keepMessages is dropped even if
    // repeats kept refreshing it.
    while (!reg.queue.empty() && now - reg.queue.front().at > m_timing.keepMessages)
        reg.queue.pop_front();
    reg.poll = r;
    reg.polling = true;
    reg.deadline = now + m_timing.pollTimeout;
    deliver(reg, now);
}

void ChannelHub::broadcast(const std::string &channel, const std::string &jsonData)
{
    std::string body = "{\"result\":[{\"broadcast\":[" + jsonData + ",1],\"channel\":";
    appendJsonString(body, channel);
    body += "}]}";
    auto now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &entry : m_regs) {
        Registration &reg = entry.second;
        if (!reg.channels.count(channel))
            continue;
        // An identical body still queued is not added again; moving its `last` to now postpones
        // settling, so a burst becomes one delivery.
        auto same = std::find_if(reg.queue.begin(), reg.queue.end(),
                                 [&](const Message &m) { return m.answer == body; });
        if (same != reg.queue.end()) {
            same->last = now; // merged into the one not yet delivered
            continue;
        }
        reg.queue.push_back(Message{body, now, now});
        if (reg.queue.size() > 1000)
            reg.queue.pop_front();
    }
}

void ChannelHub::sweep()
{
    auto now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    // deliver runs before the deadline check, so a settled message wins over a timeout in the same
    // sweep. A waiting poll refreshes lastSeen each time, so only a registration without a poll
    // for longer than dropIdleRegistration is erased.
    for (auto it = m_regs.begin(); it != m_regs.end();) {
        Registration &reg = it->second;
        deliver(reg, now);
        if (reg.polling) {
            if (!reg.poll.alive()) {
                reg.polling = false;
            } else if (now >= reg.deadline) {
                reg.poll.send(ok(kTimeout));
                reg.polling = false;
                reg.lastSeen = now;
            } else {
                reg.lastSeen = now;
            }
        }
        while (!reg.queue.empty() && now - reg.queue.front().at > m_timing.keepMessages)
            reg.queue.pop_front();
        if (!reg.polling && now - reg.lastSeen > m_timing.dropIdleRegistration)
            it = m_regs.erase(it);
        else
            ++it;
    }
}

void ChannelHub::closeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &entry : m_regs) {
        if (entry.second.polling)
            entry.second.poll.send(ok(kClose));
        entry.second.polling = false;
    }
}

size_t ChannelHub::registrationCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_regs.size();
}

size_t ChannelHub::waitingPolls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const auto &e : m_regs)
        n += e.second.polling ? 1 : 0;
    return n;
}

} // namespace standin
