#pragma once

// Every command id of Tessel, each defined once. A command is only its number: the language
// modules' menus, toolbars and panel buttons carry these values, so a number here must never
// change. The code that handles a command and the code that raises it both name it from here.
namespace CommandId {

// The file, print and application commands of the frame.
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrintSetup = 57606;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608; // straight to the printer, no dialog
constexpr int FilePrintPreview = 57609;
constexpr int SendMail = 57612;
constexpr int RecentFile1 = 57616; // also the placeholder item of the empty recent-file submenu
constexpr int RecentFileLast = 57619;
constexpr int Undo = 57643;
constexpr int Redo = 57644;
constexpr int AppAbout = 57664;
constexpr int AppExit = 57665;

constexpr int ClearRecentFiles = 32850;
constexpr int MakerWebPage = 32845;
constexpr int Help = 32846;

constexpr int LanguageChinese = 32808;
constexpr int LanguageEnglish = 32809;
constexpr int LanguageTraditionalChinese = 32866;
constexpr int LanguageFirstOfRange = 32880; // 32880 to 32888: rows 4 to 12 of the language table
constexpr int LanguageLastOfRange = 32888;

// The left column and its control panel.
constexpr int SwitchViewMode = 1000; // picture or live mode
constexpr int BrowseFolder = 1019;   // lists a folder in the thumbnail strip
constexpr int CaptureSettings = 32792;
constexpr int ToggleLeftColumn = 32794;

// The camera: a photograph, timed capture, the live picture.
constexpr int TakePhoto = 32807;
constexpr int StartTimedCapture = 32855;
constexpr int StopTimedCapture = 32856;
constexpr int AutoCapture = 62950; // switches automatic capture on and off
constexpr int RecordVideo = 63100; // starts and stops recording the live picture
constexpr int RecordSound = 63101; // whether a recording takes the microphone too
constexpr int Compare = 63102;     // the live picture and a photograph side by side
constexpr int CameraProperties = 32815;
constexpr int ForgetPresetRegion = 32867;
constexpr int LiveFit = 32861;
constexpr int LiveActualSize = 32862;
constexpr int LivePrint = 32805;
// Presenting: the picture on a screen of its own, and the live picture held, turned, mirrored.
constexpr int FullScreen = 63000;    // the shown picture fills a screen (the projector's)
constexpr int LiveFreeze = 63001;    // holds the live picture, or lets it go again
constexpr int LiveTurnRight = 63002; // a quarter turn clockwise
constexpr int LiveTurnLeft = 63003;  // a quarter turn counter-clockwise
constexpr int LiveMirror = 63004;    // left and right swapped
constexpr int StartInLive = 63005;   // setting: start in live mode when a camera is there
constexpr int FullScreenNextScreen = 63006; // full screen on the next screen, chosen for the run

// Programs and pages outside Tessel.
constexpr int VideoRecorder = 32858;
constexpr int EditInPaint = 32868;
constexpr int SupportPage = 32860;

constexpr int ZoomIn = 32799;
constexpr int ZoomOut = 32793;
constexpr int ZoomActual = 32795;

constexpr int PreviousPicture = 32851;
constexpr int NextPicture = 32852;
constexpr int FirstPicture = 32853;
constexpr int LastPicture = 32854;

// The thumbnail strip.
constexpr int ThumbDelete = 32800;
constexpr int ThumbRefresh = 32801;
constexpr int ThumbRemoveAll = 32847;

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
constexpr int SaveRecognizedText = 32874; // text, Word or Excel name
constexpr int SaveRecognizedWord = 32879; // Word name
constexpr int SearchablePdf = 32890; // toggles the PDF export's invisible text layer
constexpr int ChooseDocumentLanguages = 62880; // the languages every recognition reads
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

constexpr int SaveAsJpg = 32878;
constexpr int SaveAsPdf = 32877;

// Printing beyond the file menu.
constexpr int PrintFromPanel = 1043;    // the toolbar's print button: asks as FilePrint does
constexpr int PrintScreenScale = 32804; // prints at screen scale and keeps that scale
constexpr int PrintScaleFit = 1046;     // the frame's print scale: fitted to the page
constexpr int PrintScaleScreen = 1047;  // the frame's print scale: at screen scale
constexpr int PreviewLandscape = 1050;  // the print preview's orientation buttons
constexpr int PreviewPortrait = 1051;

// Drawing on the live or the shown picture.
constexpr int DrawOnPicture = 63050;   // switches drawing on and off
constexpr int DrawToolFirst = 63051;   // pen, highlighter, line, arrow, rectangle, ellipse,
constexpr int DrawToolLast = 63058;    // text and eraser, in that order
constexpr int DrawUndoStroke = 63059;
constexpr int DrawClear = 63060;
constexpr int DrawInPhotographs = 63061; // the drawing goes into photographs and prints
constexpr int DrawColourFirst = 63062;   // the colours, in DrawingSession's order
constexpr int DrawColourLast = 63067;
constexpr int DrawWidthFirst = 63068;    // thin, medium, thick
constexpr int DrawWidthLast = 63070;

} // namespace CommandId
