/*
 * Holds the fixed contents of both dialogs as compile-time tables, one row per control with id,
 * kind, caption and rectangle. Each table is wrapped in a DialogTemplate that adds the title,
 * client size and font size, and the two accessors hand those out by reference. Nothing here
 * creates widgets; a dialog passes its template to a builder and then finds its buttons by id. The
 * ids are therefore the link between a row and its command, while captions such as "Up", "AUTO"
 * and "Power On" occur more than once.
 */
#include "PanelLayout.h"

#include <array>

namespace PanelLayout {

namespace {

// Short names keep each row of the tables on one line.
constexpr Kind G = Kind::GroupBox;
constexpr Kind B = Kind::PushButton;

// Group boxes come before the controls inside them so the buttons stack on top.
constexpr std::array kPanelControls{
    Control{kNoId, G, "", QRect(21, 10, 149, 37)},
    Control{kNoId, Kind::Label, "Serial", QRect(29, 27, 21, 10)},
    Control{kPortList, Kind::PortList, "", QRect(59, 24, 48, 50)},
    Control{kTogglePort, B, "Open Port", QRect(118, 19, 46, 21)},

    Control{kNoId, G, "Focus Control", QRect(21, 51, 149, 37)},
    Control{1012, B, "Near", QRect(24, 62, 46, 21)},
    Control{1011, B, "Far", QRect(73, 62, 46, 21)},
    Control{1013, B, "AUTO", QRect(122, 62, 46, 21)},

    Control{kNoId, G, "Lights Control", QRect(20, 91, 149, 37)},
    Control{1019, B, "Arm Lamps", QRect(23, 101, 46, 21)},
    Control{1020, B, "Base Light", QRect(72, 101, 46, 21)},
    Control{1021, B, "All Off", QRect(121, 101, 46, 21)},

    Control{kNoId, G, "Brightness Control", QRect(20, 133, 149, 37)},
    Control{1022, B, "Up", QRect(24, 144, 46, 21)},
    Control{1023, B, "Down", QRect(73, 144, 46, 21)},
    Control{1024, B, "AUTO", QRect(121, 144, 46, 21)},

    Control{kNoId, G, "Color Red Control", QRect(20, 174, 149, 37)},
    Control{1025, B, "Up", QRect(24, 184, 67, 21)},
    Control{1026, B, "Down", QRect(97, 184, 67, 21)},

    Control{kNoId, G, "Color Blue Control", QRect(20, 214, 149, 37)},
    Control{1028, B, "Up", QRect(24, 225, 67, 21)},
    Control{1029, B, "Down", QRect(96, 225, 67, 21)},

    Control{kNoId, G, "Projector Control", QRect(20, 255, 150, 35)},
    Control{1066, B, "Power On", QRect(25, 265, 40, 20)},
    Control{1067, B, "Power Off", QRect(73, 265, 40, 20)},
    Control{1068, B, "Switch", QRect(123, 265, 40, 20)},

    Control{kNoId, G, "Input Control", QRect(180, 10, 105, 85)},
    Control{1031, B, "PC1", QRect(185, 21, 45, 21)},
    Control{1032, B, "PC2", QRect(233, 21, 47, 21)},
    Control{1033, B, "VIDEO", QRect(185, 44, 95, 23)},
    Control{1034, B, "CAM VGA", QRect(185, 69, 46, 22)},
    Control{1035, B, "CAM VIDEO", QRect(234, 69, 46, 21)},

    Control{kNoId, G, "Volume Control", QRect(180, 108, 105, 37)},
    Control{1036, B, "Up", QRect(184, 119, 46, 20)},
    Control{1037, B, "Down", QRect(235, 119, 45, 20)},

    Control{kNoId, G, "Work Mode", QRect(180, 157, 105, 37)},
    Control{1038, B, "Text", QRect(184, 167, 46, 21)},
    Control{1039, B, "Image", QRect(235, 167, 46, 21)},

    Control{kNoId, G, "Color Mode", QRect(180, 206, 105, 37)},
    Control{1040, B, "Black", QRect(183, 216, 46, 21)},
    Control{1041, B, "Color", QRect(235, 216, 46, 21)},

    Control{kNoId, G, "Power Control", QRect(180, 255, 105, 37)},
    Control{1042, B, "Power On", QRect(184, 266, 46, 21)},
    Control{1043, B, "Power Off", QRect(235, 266, 46, 21)},

    Control{kNoId, G, "Image Inverse", QRect(290, 10, 105, 37)},
    Control{1044, B, "Inverse", QRect(294, 20, 46, 21)},
    Control{1045, B, "Exit", QRect(343, 20, 46, 21)},

    Control{kNoId, G, "", QRect(291, 57, 105, 37)},
    Control{1046, B, "Split", QRect(296, 68, 46, 21)},
    Control{1047, B, "Exit", QRect(346, 68, 46, 21)},

    Control{kNoId, G, "Save and Recall", QRect(291, 103, 105, 37)},
    Control{1048, B, "Save", QRect(295, 113, 46, 21)},
    Control{1049, B, "Recall", QRect(347, 113, 46, 21)},

    Control{1050, B, "Positive", QRect(295, 144, 46, 21)},
    Control{1051, B, "Negative", QRect(347, 144, 46, 21)},
    Control{1052, B, "Freeze", QRect(295, 169, 46, 21)},
    Control{1053, B, "UnFreeze", QRect(348, 169, 46, 21)},
    Control{1054, B, "Mirror", QRect(295, 194, 46, 21)},
    Control{1055, B, "NoMirror", QRect(348, 194, 46, 21)},
    Control{1056, B, "720P", QRect(296, 218, 46, 21)},
    Control{1057, B, "WXGA", QRect(348, 218, 46, 21)},
    Control{1058, B, "XGA", QRect(296, 243, 46, 21)},
    Control{1059, B, "SXGA", QRect(348, 243, 46, 21)},
    Control{1060, B, "Zoom In", QRect(296, 268, 46, 21)},
    Control{1061, B, "Zoom Out", QRect(348, 268, 46, 21)},
};

// A grid of three columns and two rows, each cell 50 by 25, which fills the 150 by 50 dialog
// exactly; a further row of buttons needs a taller template size too. Ids 1066 to 1068 also occur
// in the main panel with other meanings, so an id is only unique within its own table and must be
// looked up in the dialog it belongs to.
constexpr std::array kRecallControls{
    Control{1066, B, "Enter", QRect(0, 0, 50, 25)},
    Control{1067, B, "Up", QRect(50, 0, 50, 25)},
    Control{1068, B, "Delete", QRect(100, 0, 50, 25)},
    Control{1070, B, "Left", QRect(0, 25, 50, 25)},
    Control{1071, B, "Down", QRect(50, 25, 50, 25)},
    Control{1072, B, "Right", QRect(100, 25, 50, 25)},
};

// The template only views its table through a span and owns no rows. The arrays have static
// storage, so the view stays valid for the whole run; a table built inside a function would leave
// it dangling. The array length is deduced from the rows, so adding one needs no count to be
// changed.
constexpr DialogTemplate kPanel{"Document Camera Control", QSize(417, 306), 9, kPanelControls};
constexpr DialogTemplate kRecall{"Recall Browe", QSize(150, 50), 10, kRecallControls};

} // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it.
const DialogTemplate& ControlPanel() {
    return kPanel;
}

const DialogTemplate& RecallBrowse() {
    return kRecall;
}

} // namespace PanelLayout
