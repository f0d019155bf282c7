#include "engine/neighbour_table.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// How long an entry must have stayed unchanged before the kernel may evict it (5 s), with a
// margin for the time between our look and the next attempt.
constexpr double kUnchangedSeconds = 6.0;

// One rtnetlink dump request; `onMessage` sees every reply message until the dump ends.
// False when the socket, the request or a reply failed.
bool dump(quint16 type, const void *header, size_t headerSize, const std::function<void(const nlmsghdr *)> &onMessage)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    // A kernel that never answers must not hold the sweep: a short receive limit.
    timeval limit{0, 200 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    std::vector<char> request(NLMSG_SPACE(headerSize), 0);
    auto *message = reinterpret_cast<nlmsghdr *>(request.data());
    message->nlmsg_len = quint32(NLMSG_LENGTH(headerSize));
    message->nlmsg_type = type;
    message->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message->nlmsg_seq = 1;
    std::memcpy(NLMSG_DATA(message), header, headerSize);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, request.data(), message->nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0) {
        ::close(fd);
        return false;
    }

    std::vector<char> buffer(64 * 1024);
    bool ok = false;
    bool done = false;
    while (!done) {
        const ssize_t length = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (length <= 0)
            break;
        int remaining = int(length);
        for (auto *reply = reinterpret_cast<const nlmsghdr *>(buffer.data()); NLMSG_OK(reply, remaining);
             reply = NLMSG_NEXT(reply, remaining)) {
            if (reply->nlmsg_type == NLMSG_DONE) {
                ok = true;
                done = true;
                break;
            }
            if (reply->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            onMessage(reply);
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

std::optional<int> NeighbourTable::gcThresh3()
{
    ndtmsg header{};
    header.ndtm_family = AF_INET;
    std::optional<int> thresh3;
    const bool ok = dump(RTM_GETNEIGHTBL, &header, sizeof header, [&thresh3](const nlmsghdr *reply) {
        if (reply->nlmsg_type != RTM_NEWNEIGHTBL || reply->nlmsg_len < NLMSG_LENGTH(sizeof(ndtmsg)))
            return;
        int length = int(reply->nlmsg_len - NLMSG_LENGTH(sizeof(ndtmsg)));
        bool arp = false;
        std::optional<int> value;
        for (auto *attribute = reinterpret_cast<const rtattr *>(
                 reinterpret_cast<const char *>(NLMSG_DATA(reply)) + NLMSG_ALIGN(sizeof(ndtmsg)));
             RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
            const size_t payload = RTA_PAYLOAD(attribute);
            if (attribute->rta_type == NDTA_NAME && payload > 0) {
                const char *name = reinterpret_cast<const char *>(RTA_DATA(attribute));
                arp = ::strncmp(name, "arp_cache", payload) == 0;
            } else if (attribute->rta_type == NDTA_THRESH3 && payload >= sizeof(quint32)) {
                quint32 threshold = 0;
                std::memcpy(&threshold, RTA_DATA(attribute), sizeof threshold);
                value = int(std::min<quint32>(threshold, 1u << 30));
            }
        }
        if (arp && value)
            thresh3 = value;
    });
    return ok ? thresh3 : std::nullopt;
}

std::optional<int> NeighbourTable::pinnedEntries()
{
    ndmsg header{};
    header.ndm_family = AF_INET;
    const long ticksPerSecond = std::max(1L, ::sysconf(_SC_CLK_TCK));
    int pinned = 0;
    const bool ok = dump(RTM_GETNEIGH, &header, sizeof header, [&](const nlmsghdr *reply) {
        if (reply->nlmsg_type != RTM_NEWNEIGH || reply->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg)))
            return;
        const auto *entry = reinterpret_cast<const ndmsg *>(NLMSG_DATA(reply));
        if (entry->ndm_family != AF_INET || (entry->ndm_state & (NUD_PERMANENT | NUD_NOARP)))
            return;
        if (entry->ndm_state & (NUD_INCOMPLETE | NUD_REACHABLE | NUD_DELAY | NUD_PROBE)) {
            ++pinned; // a timer of the kernel's holds it
            return;
        }
        // The kernel evicts on demand only an entry nobody else holds that has FAILED or has
        // not changed for five seconds: a miner's entry that just went STALE is still pinned
        // (they go stale together, all at once, one reachable time after they were resolved).
        int length = int(reply->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
        for (auto *attribute = reinterpret_cast<const rtattr *>(reinterpret_cast<const char *>(entry)
                                                                + NLMSG_ALIGN(sizeof(ndmsg)));
             RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
            if (attribute->rta_type != NDA_CACHEINFO || RTA_PAYLOAD(attribute) < sizeof(nda_cacheinfo))
                continue;
            nda_cacheinfo info{};
            std::memcpy(&info, RTA_DATA(attribute), sizeof info);
            const bool held = info.ndm_refcnt > 0;
            const bool recent = entry->ndm_state != NUD_FAILED
                                && double(info.ndm_updated) / double(ticksPerSecond) < kUnchangedSeconds;
            pinned += held || recent ? 1 : 0;
        }
    });
    return ok ? std::optional<int>(pinned) : std::nullopt;
}

#else

std::optional<int> NeighbourTable::gcThresh3()
{
    return std::nullopt;
}

std::optional<int> NeighbourTable::pinnedEntries()
{
    return std::nullopt;
}

#endif
