#include "base/CommandLineInfo.h"

#include <string_view>

CommandLineInfo::Request CommandLineInfo::Find(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break; // everything after it is a file name, even "--help"
        if (argument == "--help" || argument == "-h")
            return Request::Help;
        if (argument == "--version")
            return Request::Version;
    }
    return Request::None;
}
