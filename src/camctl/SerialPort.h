#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

// One serial line to the camera head, over POSIX termios. Keeps termios and file
// descriptors out of the dialogs.
class CSerialPort {
public:
    enum class WriteResult { Written, NotOpen, TimedOut, Failed };
    // Where write time-outs are measured; tests put a clock of their own in.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens an existing terminal device for reading and writing, exclusively, and sets
    // 9600 baud, 8 data bits, no parity, 1 stop bit. Flow control stays as the port has it.
    bool Open(const QString& devicePath);
    void Close();

    // A handle is held, even if the device behind it has gone away.
    bool HoldsHandle() const { return fd >= 0; }
    // The port counts as open exactly while its line settings can be read.
    bool IsOpen() const;

    // Writes one byte, waiting at most `timeout` for the device to take it.
    WriteResult WriteByte(std::uint8_t byte, std::chrono::milliseconds timeout);

    void SetClock(Clock newClock) { clock = std::move(newClock); }

private:
    int fd = -1;
    Clock clock = [] { return std::chrono::steady_clock::now(); };
};
