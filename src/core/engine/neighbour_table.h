#pragma once

#include <optional>

// What the kernel's IPv4 neighbour (ARP) table allows and holds, where the system lets us see
// it (Linux: rtnetlink). Elsewhere every answer is empty and the scan falls back to a model.
class NeighbourTable final {
public:
    // gc_thresh3 of the IPv4 table. Netlink reports it in every network namespace, also where
    // /proc/sys hides the thresholds (they exist only in the host's first namespace).
    static std::optional<int> gcThresh3();

    // Entries the kernel cannot reclaim for a new address right now, in this network namespace:
    // those being resolved (INCOMPLETE), those still fresh (REACHABLE, DELAY, PROBE), those held
    // by someone else, and those that changed in the last five seconds (a STALE one that just
    // aged). A new entry is refused ("neighbor table overflow", the connection attempt silently
    // dropped) only when the table is at gc_thresh3 and every entry in it is one of these; the
    // others are evicted on demand. Counting these is what keeps a sweep from losing miners.
    static std::optional<int> pinnedEntries();
};
