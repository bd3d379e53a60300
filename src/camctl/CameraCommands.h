#pragma once

#include <cstdint>
#include <span>

// The camera head's one-byte commands and the panel control that sends each.
namespace CameraCommands {

// When a control sends its byte.
enum class Trigger {
    Press, // left button going down; the release sends kStop
    Click, // the button's normal click
    Recall // click that runs the recall sequence
};

struct Command {
    std::uint8_t code;
    int controlId;
    Trigger trigger;
};

inline constexpr std::uint8_t kStop = 0x2C;       // ends a hold-to-run movement
inline constexpr std::uint8_t kRecall = 0x1F;     // enters the camera's picture browser
inline constexpr std::uint8_t kRecallExit = 0x2D; // leaves it (and the split view)

// The commands of the main panel's buttons (kStop has no button of its own).
std::span<const Command> PanelCommands();
// The commands of the recall browser; its control ids are its own.
std::span<const Command> RecallCommands();

// The panel command of a control id, or nullptr.
const Command* FindPanelCommand(int controlId);

} // namespace CameraCommands
