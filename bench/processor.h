#pragma once

// The processor a benchmark runs on, as /proc/cpuinfo names it: its model name and family,
// printed beside the figures so that every figure says where it was measured.
#include <fstream>
#include <string>

inline std::string processor_description()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, name, family;
    const auto value = [](const std::string& text) {
        const auto colon = text.find(':');
        return colon == std::string::npos ? std::string() : text.substr(text.find_first_not_of(' ', colon + 1));
    };
    while (std::getline(cpuinfo, line) && (name.empty() || family.empty())) {
        if (name.empty() && line.rfind("model name", 0) == 0)
            name = value(line);
        else if (family.empty() && line.rfind("cpu family", 0) == 0)
            family = value(line);
    }
    if (name.empty())
        name = "unknown processor";
    return family.empty() ? name : name + ", family " + family;
}
