#pragma once

// Internal to the serial wrapper and its tests; nothing above CSerialPort includes termios.
#include <termios.h>

// Sets 9600 baud, 8 data bits, no parity and 1 stop bit, turns off every line-discipline
// transformation, and makes reads return at once. Flow control and modem-line handling
// stay as the port has them.
void ApplyLineSettings(termios& tio);
