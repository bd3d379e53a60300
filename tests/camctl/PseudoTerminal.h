#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <termios.h>

// A pseudo-terminal standing in for the camera's serial line. The test holds the master
// side (the "camera") and one descriptor of the slave side, through which it reads back
// the line settings the program left on the terminal.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsValid() const { return master >= 0 && slave >= 0; }
    const QString& SlavePath() const { return slavePath; }

    // Bytes the program wrote, waiting up to two seconds for `expected` of them and then a
    // little longer so that a stray extra byte is seen too.
    QByteArray Read(int expected);

    termios Settings() const;
    void SetSettings(const termios& tio);

    // The camera side stops taking bytes: every write to the line waits in vain.
    void StopTakingBytes();
    // Closes the camera side: the slave hangs up, as a USB adapter does when pulled out.
    void Hangup();

private:
    int master = -1;
    int slave = -1;
    QString slavePath;
};

// A device folder holding symbolic links to pseudo-terminals under serial-port names.
class DeviceFolder {
public:
    QString Path() const { return dir.path(); }
    // Points `name` (ttyS2, ttyUSB0, ...) at `target`, replacing an earlier link.
    void Link(const QString& name, const QString& target);
    void Touch(const QString& name);

private:
    QTemporaryDir dir;
};
