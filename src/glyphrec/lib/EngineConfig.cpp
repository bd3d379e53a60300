/*
 * Turns "key = value" text into an EngineConfig and then answers questions from it.
 * LoadEngineConfig reads the file and hands its text to ParseEngineConfig, which checks each line
 * and writes it straight into the caller's config, so keys that are absent keep the values already
 * there. The lookups combine three inputs: the mode, the user-interface language code and the
 * picture's size. UiLanguageFromLocale produces codes of the kind UiLanguages looks up, and the
 * list that LanguagesWith builds is of the form PageSegModeFor takes.
 */
#include "EngineConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace glyphrec {

namespace {

// Text that is all white space gives an empty string. The casts are needed because std::isspace is
// undefined for negative char values, which bytes above 127 can be.
std::string Trim(const std::string& s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

bool ParseInt(const std::string& text, int low, int high, int& value)
{
    // At most nine digits get through, so std::stoi can neither overflow nor throw. Signs and
    // inner spaces are refused too.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    // Written before the range check, so value is changed even when the result is false.
    value = std::stoi(text);
    return value >= low && value <= high;
}

// Tesseract language names: letters, digits, '_' and '-', joined by '+'. Anything else could
// reach outside the data folder.
bool ValidLanguageList(const std::string& list)
{
    if (list.empty() || list.front() == '+' || list.back() == '+')
        return false;
    // With the ends checked above and doubled '+' refused here, every name in an accepted list is
    // non-empty.
    char previous = 0;
    for (char c : list) {
        if (c == '+' && previous == '+')
            return false;
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+'))
            return false;
        previous = c;
    }
    return true;
}

// The numbers are Tesseract page segmentation modes. An unknown word leaves mode untouched, so
// callers may pass a config field directly.
bool ParseLayout(const std::string& value, int& mode)
{
    if (value == "auto")
        mode = 3;
    else if (value == "block")
        mode = 6;
    else if (value == "sparse")
        mode = 11;
    else if (value == "column")
        mode = 4;
    else
        return false;
    return true;
}

} // namespace

namespace {
std::vector<std::string> SplitLanguages(const std::string& list)
{
    std::vector<std::string> names;
    size_t begin = 0;
    while (begin < list.size()) {
        // Without a further '+', find gives npos and min turns it into the end of the text. For
        // "deu+eng" the rounds take 0 to 3 and 4 to 7, then begin is 8 and the loop stops.
        const size_t end = std::min(list.find('+', begin), list.size());
        if (end > begin)
            names.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

std::string Lower(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower;
}
} // namespace

bool EngineConfig::KnowsUiLanguage(const std::string& uiCode) const
{
    return languagesByUi.count(Lower(uiCode)) != 0;
}

std::string EngineConfig::UiLanguages(const std::string& uiCode) const
{
    const auto it = languagesByUi.find(Lower(uiCode));
    const auto fallback = languagesByUi.find("en");
    if (it != languagesByUi.end())
        return it->second;
    if (fallback != languagesByUi.end())
        return fallback->second;
    return "eng";
}

std::string EngineConfig::LanguagesFor(int mode, const std::string& uiCode) const
{
    return LanguagesWith(mode, UiLanguages(uiCode));
}

std::string EngineConfig::LanguagesWith(int mode, const std::string& uiLanguages) const
{
    // "chi_tra+ui" reads traditional Chinese first and then whatever the interface's
    // language reads; a name met twice is read once, where it first came.
    std::vector<std::string> names;
    // Any mode but 2 uses the first list. With "chi_tra+ui" and uiLanguages "deu+chi_tra+eng" the
    // names become chi_tra, deu, eng. The order matters, since PageSegModeFor goes by the first
    // name.
    for (const std::string& name : SplitLanguages(modeLanguages[mode == 2 ? 1 : 0]))
        for (const std::string& part : name == "ui" ? SplitLanguages(uiLanguages) : std::vector<std::string>{name})
            if (std::find(names.begin(), names.end(), part) == names.end())
                names.push_back(part);
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : "+") + name;
    return joined.empty() ? uiLanguages : joined;
}

std::chrono::milliseconds EngineConfig::PictureTimeout(int width, int height) const
{
    // Multiplied as double, because two large int sides could overflow; a negative side counts as
    // zero and leaves just the base time.
    const double megapixels = double(std::max(0, width)) * double(std::max(0, height)) / 1e6;
    // With the default settings 4000 x 3000 pixels are 12 megapixels, giving 30 + 10 * 12 = 150
    // seconds, while 100 megapixels would give 1030 and are cut to 300.
    const double seconds = std::min(double(timeoutSeconds), timeoutBaseSeconds + timeoutPerMegapixel * megapixels);
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

int EngineConfig::PageSegModeFor(int mode, const std::string& languages) const
{
    const int index = mode == 2 ? 1 : 0;
    // Only the leading name counts: "kor+eng" looks up "kor". Without a '+', find returns npos and
    // substr keeps the whole text.
    const auto it = languagePageSegMode[index].find(languages.substr(0, languages.find('+')));
    return it != languagePageSegMode[index].end() ? it->second : modePageSegMode[index];
}

// Stops at the first bad line, but the lines before it have already been stored, so config is
// partly changed after a false result. A repeated key overwrites the earlier value, except for
// "tesseract." keys, which are all kept.
bool ParseEngineConfig(const std::string& text, EngineConfig& config, std::string& error)
{
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // Skips a UTF-8 byte order mark, which would otherwise become part of the first key.
        if (lineNumber == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            raw.erase(0, 3);
        // A '#' starts a comment anywhere in the line, so no value can contain one. Trimming also
        // removes the '\r' of Windows line ends, which the binary read leaves in.
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        // The first '=' divides the line, so a value may itself contain '='.
        const size_t eq = line.find('=');
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (eq == std::string::npos)
            return fail("expected \"key = value\"");
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        // The prefix is 10 characters long; a bare "languages." names no language and falls
        // through to the unknown key error.
        if (key.rfind("languages.", 0) == 0 && key.size() > 10) {
            if (!ValidLanguageList(value))
                return fail("\"" + value + "\" is not a list of language names joined by '+'");
            config.languagesByUi[key.substr(10)] = value;
        } else if (key == "mode1.languages" || key == "mode2.languages") {
            if (!ValidLanguageList(value))
                return fail("\"" + value + "\" is neither \"ui\" nor a list of language names");
            // The comparison above guarantees that key[4] is '1' or '2', so the index is 0 or 1.
            // The other "mode" keys rely on the same.
            config.modeLanguages[key[4] - '1'] = value;
        } else if (key == "mode1.layout" || key == "mode2.layout") {
            if (!ParseLayout(value, config.modePageSegMode[key[4] - '1']))
                return fail("layout must be auto, block, column or sparse");
        } else if ((key.rfind("mode1.layout.", 0) == 0 || key.rfind("mode2.layout.", 0) == 0) &&
                   key.size() > 13) {
            const std::string language = key.substr(13);
            // ValidLanguageList accepts joined names, so '+' is refused separately: a key such as
            // "mode1.layout.kor+eng" could never match the single name PageSegModeFor looks up.
            if (language.find('+') != std::string::npos || !ValidLanguageList(language))
                return fail("\"" + language + "\" is not a language name");
            // Parsed into a local first, so that a bad layout adds no entry to the map.
            int layout = 0;
            if (!ParseLayout(value, layout))
                return fail("layout must be auto, block, column or sparse");
            config.languagePageSegMode[key[4] - '1'][language] = layout;
        } else if (key == "mode1.straighten" || key == "mode2.straighten") {
            if (value != "yes" && value != "no")
                return fail("straighten must be yes or no");
            config.modeStraighten[key[4] - '1'] = value == "yes";
        } else if (key == "ui") {
            config.uiLanguage = value;
        } else if (key == "resolution") {
            if (!ParseInt(value, 50, 2400, config.resolution))
                return fail("resolution must be 50 to 2400");
        } else if (key == "timeout") {
            if (!ParseInt(value, 1, 86400, config.timeoutSeconds))
                return fail("timeout must be 1 to 86400 seconds");
        } else if (key == "timeout.base") {
            if (!ParseInt(value, 1, 86400, config.timeoutBaseSeconds))
                return fail("timeout.base must be 1 to 86400 seconds");
        } else if (key == "timeout.per_megapixel") {
            if (!ParseInt(value, 0, 86400, config.timeoutPerMegapixel))
                return fail("timeout.per_megapixel must be 0 to 86400 seconds");
        } else if (key == "parallel") {
            if (!ParseInt(value, 0, kMaxParallel, config.parallel))
                return fail("parallel must be 0 (as many as fit) to " + std::to_string(kMaxParallel));
        } else if (key == "helper.memory") {
            if (!ParseInt(value, 1, 1000000, config.helperMemoryMB))
                return fail("helper.memory must be 1 to 1000000 MB");
        } else if (key.rfind("tesseract.", 0) == 0 && key.size() > 10) {
            // Names and values are stored unchecked and in file order.
            config.variables.emplace_back(key.substr(10), value);
        } else {
            return fail("unknown key \"" + key + "\"");
        }
    }
    return true;
}

bool IsLanguageList(const std::string& text) { return ValidLanguageList(text); }

bool LoadEngineConfig(const std::string& path, EngineConfig& config, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "Cannot read the engine configuration file " + path + ": " + std::strerror(errno);
        return false;
    }
    // An empty file sets only the failbit of text, which is not examined, so it counts as a valid
    // file that changes nothing in config.
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = "Cannot read the engine configuration file " + path;
        return false;
    }
    std::string why;
    if (!ParseEngineConfig(text.str(), config, why)) {
        error = "The engine configuration file " + path + " is invalid: " + why;
        return false;
    }
    return true;
}

// Rows are tried in order and match by prefix, so the longer "zh_TW", "zh_HK" and "zh_MO" must
// stay above "zh". "zh_TW.UTF-8" gives "cht", "zh_CN" gives "ch", and "C" matches nothing and
// gives "en".
std::string UiLanguageFromLocale(const std::string& locale)
{
    static const struct {
        const char* prefix;
        const char* code;
    } table[] = {
        {"zh_TW", "cht"}, {"zh_HK", "cht"}, {"zh_MO", "cht"}, {"zh", "ch"}, {"pt", "pg"},
        {"ja", "jp"},     {"fr", "fre"},    {"de", "ger"},    {"ko", "ko"}, {"es", "sp"},
        {"eu", "bas"},    {"ca", "cata"},   {"pl", "poli"},   {"en", "en"},
    };
    for (const auto& row : table)
        if (locale.rfind(row.prefix, 0) == 0)
            return row.code;
    return "en";
}

} // namespace glyphrec
