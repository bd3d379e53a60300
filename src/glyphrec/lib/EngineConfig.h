#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyphrec {

// The most pictures one batch recognises at the same time, one helper process each.
constexpr int kMaxParallel = 64;

// The engine's configuration file (Tracer_pc.cfg): "key = value" lines, '#' comments.
struct EngineConfig {
    std::map<std::string, std::string> languagesByUi; // UI language code -> "deu+eng"
    std::string modeLanguages[2] = {"ui", "ui"};
    int modePageSegMode[2] = {3, 6};
    // Layouts of a mode for pages in one language (the leading Tesseract name of the languages
    // read, e.g. "kor"), where that language reads better with another than the mode's own.
    std::map<std::string, int> languagePageSegMode[2];
    // Whether whole pictures are searched for a turned page on a dark desk, which is then
    // straightened and cropped before its layout is analysed.
    bool modeStraighten[2] = {true, true};
    std::string uiLanguage;                             // assumed UI language; empty: locale
    int resolution = 300;
    // A picture may take timeoutBaseSeconds plus timeoutPerMegapixel for every million
    // pixels it has, never more than timeoutSeconds.
    int timeoutSeconds = 300;
    int timeoutBaseSeconds = 30;
    int timeoutPerMegapixel = 10;
    // Pictures of a batch read at the same time at most; 0: as many as there are cores and
    // memory for, at helperMemoryMB each.
    int parallel = 0;
    int helperMemoryMB = 60;
    std::vector<std::pair<std::string, std::string>> variables;

    // Languages to read in mode 1 or 2 for a user-interface language code: the mode's list,
    // in which "ui" stands for the user-interface language's languages, without repeats.
    std::string LanguagesFor(int mode, const std::string& uiCode) const;
    // The same with the languages "ui" stands for given ("deu+eng").
    std::string LanguagesWith(int mode, const std::string& uiLanguages) const;
    // The languages of a user-interface language code: its "languages." line, else that of
    // "en", else "eng".
    std::string UiLanguages(const std::string& uiCode) const;
    // How long the helper may take over a picture of this size.
    std::chrono::milliseconds PictureTimeout(int width, int height) const;
    // The page layout (a Tesseract page segmentation mode) to read whole pictures with in mode
    // 1 or 2 when reading these languages ("kor+eng").
    int PageSegModeFor(int mode, const std::string& languages) const;
    // Whether the file names the languages of this user-interface language code.
    bool KnowsUiLanguage(const std::string& uiCode) const;
};

// Parses the file's text; on failure returns false with a message naming the line.
bool ParseEngineConfig(const std::string& text, EngineConfig& config, std::string& error);

// Whether text is a list of Tesseract language names joined by '+' ("chi_tra+eng").
bool IsLanguageList(const std::string& text);

// Reads and parses the file at path.
bool LoadEngineConfig(const std::string& path, EngineConfig& config, std::string& error);

// The UI language code matching a locale name such as "de_DE.UTF-8" or "zh_TW"; "en" if none.
std::string UiLanguageFromLocale(const std::string& locale);

} // namespace glyphrec
