#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>

class CConfigFile;
class CFileOperations;
class CPictureBuffer;
class CMessageBoxHost;
class COcrEngine;
class CRecognitionPrompts;
class IFileDragSource;
class IRecognitionUi;
class QObject;
class IMailComposer;
class IOperationUi;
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
    // How the recognised texts reach the disk; null: the system's own calls.
    const CFileOperations* fileOperations = nullptr;

    // Image operations. Without `operationUi` an operation runs without a wait dialog and the
    // operations that need a dialog do nothing. Every operation lasts at least
    // `minimumOperationTime`, so that its wait dialog can be read.
    IOperationUi* operationUi = nullptr;
    std::chrono::milliseconds minimumOperationTime{500};
    // The picture operation of a command id, run on the worker; empty: the picture kit's.
    // Tests put in operations that fail as the kit cannot be made to.
    std::function<bool(CPictureBuffer& picture, unsigned id)> pictureOperation;
    // Memory the undo snapshots may take together; the newest snapshot is kept even when it
    // alone is larger. Eight copies of the largest picture allowed would take 6 GB.
    std::size_t undoMemoryBudget = std::size_t(1536) << 20;

    // Recognition. Without `ocrConfig` the document has no recognition session and the
    // recognition commands do nothing. `ocrEngine` null: the glyphrec library.
    const CConfigFile* ocrConfig = nullptr;
    // The configuration, for the options the document remembers (the PDF export's text
    // layer). Null: the options keep their defaults and are not remembered.
    CConfigFile* settings = nullptr;
    QString programFolder; // ends with '/'; the engine's data and configuration are under it
    COcrEngine* ocrEngine = nullptr;
    CRecognitionPrompts* recognitionPrompts = nullptr; // null: faults end the process silently
    IRecognitionUi* recognitionUi = nullptr;           // null: batches run without a dialog
    QObject* application = nullptr; // receives the done events of a batch and of an image operation
    int languageIndex = 0;          // the user-interface language (3: traditional Chinese)
    QString languageCode;           // handed to the engine after every start
};
