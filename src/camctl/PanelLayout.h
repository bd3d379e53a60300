#pragma once

#include <QRect>
#include <QSize>

#include <span>

// The two dialog templates of the panel, in dialog units, exactly as the camera's
// original panel lays them out.
namespace PanelLayout {

enum class Kind { GroupBox, Label, PortList, PushButton };

inline constexpr int kNoId = -1;
inline constexpr int kPortList = 1016;
inline constexpr int kTogglePort = 1018;

struct Control {
    int id; // kNoId for group boxes and labels
    Kind kind;
    const char* caption; // empty for untitled groups and the port list
    QRect dlu;
};

struct DialogTemplate {
    const char* caption;
    QSize dlu;
    int pointSize;
    std::span<const Control> controls;
};

const DialogTemplate& ControlPanel(); // dialog 102
const DialogTemplate& RecallBrowse(); // dialog 133

} // namespace PanelLayout
