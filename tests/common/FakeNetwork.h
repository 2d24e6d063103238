// A private network-interface folder and routing table, shaped like /sys/class/net and /proc/net/route.
#pragma once

#include "platform/PrimaryEthernet.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

class FakeNetwork {
  public:
    FakeNetwork() { std::filesystem::create_directories(Interfaces()); }

    // An interface with its type number and address file; an empty address leaves the file out.
    void AddInterface(const std::string& name, const std::string& type, const std::string& address) {
        const std::filesystem::path folder = Interfaces() / name;
        std::filesystem::create_directories(folder);
        Write(folder / "type", type + "\n");
        if (!address.empty()) Write(folder / "address", address + "\n");
    }

    // The routing table with its heading line and the given route lines (fields separated by tabs).
    void SetRoutes(const std::string& lines) {
        Write(
            Routes(),
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + lines);
    }

    static std::string DefaultRoute(const std::string& name, int metric) {
        return name + "\t00000000\t010200C0\t0003\t0\t0\t" + std::to_string(metric) + "\t00000000\t0\t0\t0\n";
    }
    static std::string LocalRoute(const std::string& name) {
        return name + "\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    }

    NetworkSources Sources() const { return {Interfaces(), Routes()}; }

  private:
    std::filesystem::path Root() const { return dir_.path().toStdString(); }
    std::filesystem::path Interfaces() const { return Root() / "net"; }
    std::filesystem::path Routes() const { return Root() / "route"; }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    QTemporaryDir dir_;
};
