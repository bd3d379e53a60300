#pragma once

#include <QString>

#include <vector>

// The picture prompt: one file dialog for every opening and saving of pictures. This part
// decides what the dialog shows; the dialog itself runs behind IPicturePrompt.

constexpr int kPromptCombinedType = -1; // the "Supported files" row

struct PicturePromptRow {
    int type;
    bool open;
    bool save;
    const char* description;
    const char* patterns; // ';'-separated
};

// The rows in the order they are offered.
const std::vector<PicturePromptRow>& PicturePromptTypeTable();
// True when the type has a row marked for saving.
bool IsSaveType(int type);

namespace PromptFlag {
constexpr unsigned HideReadOnly = 0x1;
constexpr unsigned OverwritePrompt = 0x2;
constexpr unsigned FileMustExist = 0x4;
constexpr unsigned PathMustExist = 0x8;
} // namespace PromptFlag

struct PicturePromptFilter {
    int type = 0;
    QString description;
    QString patterns; // ';'-separated, as in the table
    // "BMP files (*.bmp)": the form the toolkit's file dialog takes.
    QString DialogFilter() const;
};

struct PicturePromptRequest {
    bool save = false;
    QString title;
    std::vector<PicturePromptFilter> filters;
    int selectedFilter = 0;
    QString defaultExtension; // without the dot; empty for none
    QString initialName;
    unsigned flags = 0;
};

struct PicturePromptResult {
    QString name;
    int filterIndex = 0; // the filter the user left selected
};

// The request for a prompt in open or save mode starting from `inType` (0 counts as BMP)
// and `name`; the hide-read-only and overwrite-prompt flags are added to `flags`.
PicturePromptRequest BuildPicturePromptRequest(bool save, int inType, const QString& name, unsigned flags);
// The picture type of the filter at `index`; 0 when out of range.
int PromptTypeOfFilter(const PicturePromptRequest& request, int index);
// The extension (without the dot) a name typed without one gets when the filter at `index`
// is left selected: that filter's own ("png" for "*.png"); for "Supported files", which
// stands for no single type, the request's default extension.
QString FilterExtension(const PicturePromptRequest& request, int index);
// The name chosen in a save prompt with the extension of the filter left selected appended
// when its file name has none; open-mode names and names with an extension stay as they are.
QString ChosenNameWithExtension(const PicturePromptRequest& request, const PicturePromptResult& result);
