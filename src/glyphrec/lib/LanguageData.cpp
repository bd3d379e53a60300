/*
 * Checks a recognition data folder and the language files in it, and puts the first problem found
 * into a readable message. CheckLanguageFiles walks a '+'-joined list, reads the start of each
 * file and passes it with the file's size to LooksLikeTrainedData, which judges the entry table
 * only and not the data behind it.
 */
#include "LanguageData.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace glyphrec {

namespace {
constexpr int32_t kMaxEntries = 1000; // the recogniser's own limit
}

bool CheckDataFolder(const std::string& folder, std::string& error)
{
    if (folder.empty()) {
        error = "No data folder was given to the recognition engine.";
        return false;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        error = "Cannot read the recognition data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    closedir(dir);
    return true;
}

bool LooksLikeTrainedData(const std::string& header, unsigned long long fileSize)
{
    if (header.size() < 4)
        return false;
    int32_t count = 0;
    std::memcpy(&count, header.data(), 4);
    if (count <= 0 || count > kMaxEntries)
        return false;
    // The count takes 4 bytes and each offset 8, so 24 entries end at byte 196. Both the bytes
    // read and the file itself must reach that far.
    const size_t tableEnd = 4 + size_t(count) * 8;
    if (header.size() < tableEnd || fileSize < tableEnd)
        return false;
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        int64_t offset = 0;
        std::memcpy(&offset, header.data() + 4 + size_t(i) * 8, 8);
        // An offset of -1 marks an absent entry. Other negative values fail the next test, so the
        // cast to unsigned sees no negative number.
        if (offset == -1)
            continue;
        if (offset < static_cast<int64_t>(tableEnd) ||
            static_cast<unsigned long long>(offset) > fileSize)
            return false;
        any = true;
    }
    return any;
}

bool CheckLanguageFiles(const std::string& folder, const std::string& languages, std::string& error)
{
    size_t start = 0;
    // The comparison is <= so that an empty name after a trailing '+' is still checked rather than
    // skipped.
    while (start <= languages.size()) {
        const size_t end = languages.find('+', start);
        const std::string name =
            languages.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string path = folder + "/" + name + ".traineddata";
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = "The language file " + path + " is missing (language \"" + name + "\").";
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        // Room for the largest table allowed, 4 + 1000 * 8 = 8004 bytes. A shorter file ends the
        // read early, and gcount then gives the length to keep.
        std::string header(4 + size_t(kMaxEntries) * 8, '\0');
        if (!file) {
            error = "Cannot read the language file " + path + ": " + std::strerror(errno);
            return false;
        }
        file.read(header.data(), static_cast<std::streamsize>(header.size()));
        header.resize(static_cast<size_t>(file.gcount()));
        if (!LooksLikeTrainedData(header, static_cast<unsigned long long>(info.st_size))) {
            error = "The language file " + path + " is damaged (language \"" + name + "\").";
            return false;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

} // namespace glyphrec
