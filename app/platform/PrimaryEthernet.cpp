/*
 * Finds the hardware address of the main Ethernet interface and prints the outcome to the caller's
 * stream. ReadPrimaryEthernetAddress lists the interface folders, prefers the interface of the
 * IPv4 default route, else takes the first by name, and parses its "address" file. When listing
 * fails, no interface is found or the file does not open, it prints code lines and returns six
 * zero bytes.
 */
#include "platform/PrimaryEthernet.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/CHandle.h"

namespace {

constexpr unsigned NoInterfaceCode = 5;  // reported when no Ethernet interface exists
constexpr unsigned long RouteUp = 0x1;   // RTF_UP in the routing table's flags

void PrintCode(std::ostream& out, const char* operation, unsigned code) {
    char line[96];
    std::snprintf(line, sizeof line, "%s returned 0x%08x\n", operation, code);
    out << line;
}

// A file that is missing or unreadable gives an empty string, so the comparison in IsEthernet
// simply fails.
std::string FirstLineOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The kernel gives type 1 to interfaces with Ethernet framing; wireless ones commonly report it
// too and then count as Ethernet.
bool IsEthernet(const std::filesystem::path& interfaceFolder) {
    return interfaceFolder.filename() != "lo" && FirstLineOf(interfaceFolder / "type") == "1";
}

// The names of the Ethernet interfaces in name order; an error when the folder cannot be listed.
std::vector<std::string> EthernetInterfaces(const std::filesystem::path& root, std::error_code& error) {
    std::vector<std::string> names;
    // The error_code overloads keep the iteration from throwing. An error midway ends the loop
    // with a partial list, so callers must test error before using the names.
    for (std::filesystem::directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsEthernet(entry->path())) names.push_back(entry->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the fallback to the first interface
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The interface of the IPv4 default route with the lowest metric, when the table has one.
std::optional<std::string> DefaultRouteInterface(const std::filesystem::path& routes) {
    std::ifstream table(routes);
    std::string line;
    std::getline(table, line);  // column headings
    std::optional<std::string> best;
    unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name;
        unsigned long destination = 1, gateway = 0, flags = 0, references = 0, use = 0, metric = 0, mask = 1;
        // The table mixes bases: addresses, flags and mask are hexadecimal, the counters and the
        // metric decimal, so the base is switched between fields.
        fields >> name >> std::hex >> destination >> gateway >> flags >> std::dec >> references >> use >>
            metric >> std::hex >> mask;
        // Destination and mask of zero match every address, which marks a default route. A line
        // with too few fields leaves the stream failed and is passed over. On equal metrics the
        // earlier line wins, because the comparison is strict.
        if (fields && destination == 0 && mask == 0 && (flags & RouteUp) && metric < bestMetric) {
            best = name;
            bestMetric = metric;
        }
    }
    return best;
}

// Returns -1 for a character that is no hexadecimal digit, which ParseAddress tests for.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six two-digit hexadecimal bytes joined by ":", as the kernel writes an address, with an optional line end.
std::optional<HardwareAddress> ParseAddress(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // Six pairs of digits and five separators make 17 characters; this check keeps the indexing
    // below within the text.
    if (text.size() != 17) return std::nullopt;
    HardwareAddress bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[3 * i]);
        const int low = HexDigitValue(text[3 * i + 1]);
        // Byte i starts at 3 * i and is followed by a separator, except the last, whose digits are
        // at 15 and 16. The pair "3f" gives 3 * 16 + 15 = 63.
        if (high < 0 || low < 0 || (i + 1 < bytes.size() && text[3 * i + 2] != ':')) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

void ShowAddressData(std::ostream& out, const HardwareAddress& bytes) {
    char line[64];
    std::snprintf(line, sizeof line, "{length = 6, bytes = 0x%02x%02x%02x%02x%02x%02x}\n", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5]);
    out << line;
}

void ShowBuiltInAddress(std::ostream& out, const HardwareAddress& bytes) {
    char line[96];
    std::snprintf(line, sizeof line, "This system's built-in MAC address is %02x:%02x:%02x:%02x:%02x:%02x.\n",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
    out << line;
}

}  // namespace

HardwareAddress ReadPrimaryEthernetAddress(const NetworkSources& sources, std::ostream& out) {
    HardwareAddress bytes{};
    std::error_code listError;
    const std::vector<std::string> interfaces = EthernetInterfaces(sources.interfaces, listError);
    // Tested before the empty list, so that a folder that cannot be listed is not reported as
    // having no interface.
    if (listError) {
        PrintCode(out, "IOServiceGetMatchingServices", static_cast<unsigned>(listError.value()));
        PrintCode(out, "FindEthernetInterfaces", static_cast<unsigned>(listError.value()));
        return bytes;
    }
    if (interfaces.empty()) {
        PrintCode(out, "GetMACAddress", NoInterfaceCode);
        return bytes;
    }
    const std::optional<std::string> routed = DefaultRouteInterface(sources.routes);
    // The default route may use an interface that is not in the list, such as a tunnel; the first
    // Ethernet interface is taken then.
    const bool routedIsEthernet =
        routed && std::find(interfaces.begin(), interfaces.end(), *routed) != interfaces.end();
    // The list is not empty here, so front() is valid, and both possible targets of the reference
    // outlive its use.
    const std::string& primary = routedIsEthernet ? *routed : interfaces.front();

    const FileHandle file(std::fopen((sources.interfaces / primary / "address").c_str(), "r"));
    if (!file) {
        // errno is copied at once, because the printing that follows may change it.
        const unsigned code = static_cast<unsigned>(errno);
        PrintCode(out, "IORegistryEntryGetParentEntry", code);
        PrintCode(out, "GetMACAddress", code);
        return bytes;
    }
    // The buffer has room for the 17 characters, the line end and the terminator. bytes changes
    // only after a complete parse, and the data line is printed only then.
    char text[64] = {};
    if (std::fgets(text, sizeof text, file.get())) {
        if (const std::optional<HardwareAddress> parsed = ParseAddress(text)) {
            bytes = *parsed;
            ShowAddressData(out, bytes);
        }
    }
    ShowBuiltInAddress(out, bytes);
    return bytes;
}
