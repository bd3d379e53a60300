#pragma once

// Message box types and results with the values the program's callers have always used, so
// that a type word says buttons, icon and default button together.
namespace MessageBox {

// Buttons (low four bits of the type).
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;

// Icons.
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;

// Default button.
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned DefaultButton3 = 0x200;
constexpr unsigned DefaultMask = 0xF00;

// Adds a Help button.
constexpr unsigned HelpButton = 0x4000;

// Results: the button pressed.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
constexpr int IdClose = 8;
constexpr int IdHelp = 9;

} // namespace MessageBox
