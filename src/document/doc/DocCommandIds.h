#pragma once

// Command ids the document handles; the language module's menus and toolbars carry them.
namespace DocCommand {

constexpr int SwitchViewMode = 1000;

// The camera: a photograph, timed capture.
constexpr int TakePhoto = 32807;
constexpr int StartTimedCapture = 32855;
constexpr int StopTimedCapture = 32856;
constexpr int CameraProperties = 32815;
constexpr int ForgetPresetRegion = 32867;

constexpr int ZoomIn = 32799;
constexpr int ZoomOut = 32793;
constexpr int ZoomActual = 32795;

constexpr int PreviousPicture = 32851;
constexpr int NextPicture = 32852;
constexpr int FirstPicture = 32853;
constexpr int LastPicture = 32854;

// Mouse tools: the id of the active one is the document's currentTool.
constexpr int ToolSelect = 32775;
constexpr int ToolHand = 32797;
constexpr int ToolLasso = 32859;
constexpr int ToolPresetRegion = 32864;
constexpr int ToolAreaRecognition = 32875;
constexpr int ToolAreaRecognition2 = 32876;
constexpr int ToolPlaceText = 32857;

// Recognition of the pictures chosen in the thumbnail strip, its text and the search.
constexpr int RecognizeChosen = 32870;  // mode 2
constexpr int RecognizeChosen1 = 32872; // mode 1
constexpr int SaveRecognizedText = 32874;
constexpr int SaveRecognizedWord = 32879;
constexpr int SearchablePdf = 32890; // toggles the PDF export's invisible text layer
constexpr int ShowSearchBar = 32873;
constexpr int Search = 1083;
constexpr int ShowAllPictures = 1085;

// Image operations on the shown picture; each runs on the operation worker.
constexpr int Mirror = 32778;
constexpr int Flip = 32779;
constexpr int RotateLeft = 32780;
constexpr int RotateRight = 32781;
constexpr int Brighter = 32782;
constexpr int Darker = 32783;
constexpr int MoreContrast = 32784;
constexpr int LessContrast = 32785;
constexpr int MoreSaturation = 32786;
constexpr int LessSaturation = 32787;
constexpr int Negative = 32788;
constexpr int Grey = 32789;
constexpr int BlackAndWhite = 32790;
constexpr int FreeRotation = 32791;
constexpr int Resize = 32796;
constexpr int Undo = 57643;
constexpr int Redo = 57644;

constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int SaveAsJpg = 32878;
constexpr int SaveAsPdf = 32877;
constexpr int SendMail = 57612;
constexpr int PrintSetup = 57606;
constexpr int Print = 57607;
constexpr int PrintDirect = 57608;
constexpr int PrintFromPanel = 1043; // the toolbar's print button
constexpr int PrintPreview = 57609;
constexpr int PrintScreenScale = 32804;

} // namespace DocCommand
