#pragma once

// Command ids shared by the menus and toolbars of the language modules and the code that
// handles them. A command is only its number: the module's menus carry these values.
namespace CommandId {

constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FilePrintSetup = 57606;
constexpr int FilePrint = 57607;
constexpr int FilePrintPreview = 57609;
constexpr int RecentFile1 = 57616; // also the placeholder item of the empty recent-file submenu
constexpr int RecentFileLast = 57619;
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

} // namespace CommandId
