// The hardware address of the machine's primary Ethernet interface, read from the kernel's network interface
// folder (/sys/class/net) and IPv4 routing table (/proc/net/route).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>

using HardwareAddress = std::array<std::uint8_t, 6>;

// Where the lookup reads; tests point both at files of their own.
struct NetworkSources {
    std::filesystem::path interfaces = "/sys/class/net";
    std::filesystem::path routes = "/proc/net/route";
};

// The address of the primary Ethernet interface: the interface of the IPv4 default route when it is an
// Ethernet interface (type 1), else the first Ethernet interface by name; loopback never counts. Prints the
// lookup's diagnostic lines on out. All six bytes are zero when no address can be read.
HardwareAddress ReadPrimaryEthernetAddress(const NetworkSources& sources, std::ostream& out);
