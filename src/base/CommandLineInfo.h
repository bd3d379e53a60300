#pragma once

// What a Linux user expects of every command: "--help" and "--version" print and end the
// program before any window, device or lock is touched. Plain C++, so camctl can use it
// without linking anything of Tessel.
class CommandLineInfo {
public:
    enum class Request { None, Help, Version };

    // The first information switch among the arguments (argv[0] is the program).
    static Request Find(int argc, const char* const argv[]);
};
