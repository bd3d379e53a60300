#pragma once

#include <QString>

#include <functional>

class CMessageBoxHost;
class IFileDragSource;
class IMailComposer;
class IPicturePrompt;

// What the document uses from outside itself; the application fills it in, tests put in
// fakes. Any part may be missing: the document then skips what needs it.
struct DocumentServices {
    CMessageBoxHost* messageBoxes = nullptr;
    IPicturePrompt* picturePrompt = nullptr;
    IMailComposer* mailComposer = nullptr;
    IFileDragSource* dragSource = nullptr;
    // A numbered string of the language module.
    std::function<QString(int id)> loadString;
    std::function<void(const QString& path)> addToRecentFiles;
    // Folder for the temporary copies that are mailed; empty: the system's.
    QString temporaryFolder;
};
