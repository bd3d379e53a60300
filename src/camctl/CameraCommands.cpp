#include "CameraCommands.h"

#include <array>

namespace CameraCommands {

namespace {

constexpr Trigger P = Trigger::Press;
constexpr Trigger C = Trigger::Click;

constexpr std::array kPanel{
    Command{0x01, 1011, P},                  // Far (Focus Control)
    Command{0x02, 1012, P},                  // Near (Focus Control)
    Command{0x03, 1013, C},                  // AUTO (Focus Control)
    Command{0x04, 1019, C},                  // Arm Lamps (Lights Control)
    Command{0x05, 1020, C},                  // Base Light (Lights Control)
    Command{0x06, 1021, C},                  // All Off (Lights Control)
    Command{0x07, 1022, C},                  // Up (Brightness Control)
    Command{0x08, 1023, C},                  // Down (Brightness Control)
    Command{0x09, 1024, C},                  // AUTO (Brightness Control)
    Command{0x0A, 1025, C},                  // Up (Color Red Control)
    Command{0x0B, 1026, C},                  // Down (Color Red Control)
    Command{0x0C, 1028, C},                  // Up (Color Blue Control)
    Command{0x0D, 1029, C},                  // Down (Color Blue Control)
    Command{0x0E, 1031, C},                  // PC1 (Input Control)
    Command{0x0F, 1032, C},                  // PC2 (Input Control)
    Command{0x10, 1033, C},                  // VIDEO (Input Control)
    Command{0x11, 1034, C},                  // CAM VGA (Input Control)
    Command{0x12, 1035, C},                  // CAM VIDEO (Input Control)
    Command{0x13, 1036, C},                  // Up (Volume Control)
    Command{0x14, 1037, C},                  // Down (Volume Control)
    Command{0x15, 1038, C},                  // Text (Work Mode)
    Command{0x16, 1039, C},                  // Image (Work Mode)
    Command{0x17, 1040, C},                  // Black (Color Mode)
    Command{0x18, 1041, C},                  // Color (Color Mode)
    Command{0x19, 1042, C},                  // Power On (Power Control)
    Command{0x1A, 1043, C},                  // Power Off (Power Control)
    Command{0x1B, 1044, C},                  // Inverse (Image Inverse)
    Command{0x1C, 1045, C},                  // Exit (Image Inverse)
    Command{0x1D, 1046, C},                  // Split
    Command{0x1E, 1048, C},                  // Save (Save and Recall)
    Command{kRecall, 1049, Trigger::Recall}, // Recall (Save and Recall)
    Command{0x20, 1050, C},                  // Positive
    Command{0x21, 1051, C},                  // Negative
    Command{0x22, 1052, C},                  // Freeze
    Command{0x23, 1053, C},                  // UnFreeze
    Command{0x24, 1054, C},                  // Mirror
    Command{0x25, 1055, C},                  // NoMirror
    Command{0x26, 1056, C},                  // 720P
    Command{0x27, 1057, C},                  // WXGA
    Command{0x28, 1058, C},                  // XGA
    Command{0x29, 1059, C},                  // SXGA
    Command{0x2A, 1060, P},                  // Zoom In
    Command{0x2B, 1061, P},                  // Zoom Out
    Command{kRecallExit, 1047, C},           // Exit
    Command{0x34, 1066, C},                  // Power On (Projector Control)
    Command{0x35, 1067, C},                  // Power Off (Projector Control)
    Command{0x36, 1068, C},                  // Switch (Projector Control)
};

constexpr std::array kRecallBrowser{
    Command{0x2E, 1066, C}, // Enter
    Command{0x2F, 1067, C}, // Up
    Command{0x30, 1068, C}, // Delete
    Command{0x31, 1070, C}, // Left
    Command{0x32, 1071, C}, // Down
    Command{0x33, 1072, C}, // Right
};

} // namespace

std::span<const Command> PanelCommands() {
    return kPanel;
}

std::span<const Command> RecallCommands() {
    return kRecallBrowser;
}

const Command* FindPanelCommand(int controlId) {
    for (const Command& c : kPanel)
        if (c.controlId == controlId)
            return &c;
    return nullptr;
}

} // namespace CameraCommands
