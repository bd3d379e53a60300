#pragma once

// The language module's strings of the command line's messages.
namespace BatchTexts {
constexpr int kNotAPicture = 62860;      // %1 the file
constexpr int kCannotRead = 62861;       // %1 the file, %2 the reason
constexpr int kCannotWrite = 62862;      // %1 the picture, %2 the file not written, %3 the reason
constexpr int kNotRecognised = 62863;    // %1 the picture, %2 the reason
constexpr int kGivenTwice = 62864;       // %1 the file
constexpr int kWouldReplaceInput = 62865; // %1 the picture, %2 the input it would replace
constexpr int kCannotProcess = 62866;    // %1 the picture, %2 the reason
constexpr int kSkippedInFolder = 62867;  // %1 the file
constexpr int kNoPictures = 62868;
constexpr int kPhasePictures = 62869;
constexpr int kPhaseRecognition = 62870;
constexpr int kPhasePdf = 62871;
constexpr int kProgressLine = 62872;     // %1 phase, %2 done, %3 count, %4 pictures a second, %5 time left
constexpr int kPlainLine = 62873;        // %1 phase, %2 number, %3 count, %4 the picture
constexpr int kInterrupted = 62874;
constexpr int kSummary = 62875;          // %1 pictures done, %2 given, %3 failed
constexpr int kFolderUnusable = 62876;   // %1 the folder, %2 the reason
constexpr int kFileNotWritten = 62877;   // %1 the file, %2 the reason
constexpr int kOutOfMemory = 62878;
constexpr int kPdfFailed = 62879;        // %1 the PDF file, %2 the export's message
} // namespace BatchTexts
