#pragma once

#include "base/ReplacingFile.h"

#include <cerrno>
#include <functional>
#include <string>

// File operations that fail at one chosen step of writing a replacing file, with a chosen
// error number, and otherwise do what the system does. Only the steps of the new file count:
// a failing write is one into a file this object opened for writing.
class CFaultyFileOperations : public CFileOperations {
public:
    enum class Step {
        None,
        Create,       // the temporary (or the file written in place) cannot be made
        FirstWrite,   // made, but not one byte goes in
        PartialWrite, // the first half of the bytes goes in, then the rest fails
        Sync,
        Close,
        Rename,
    };

    CFaultyFileOperations(Step failingStep, int failingError) { FailAt(failingStep, failingError); }

    // The step that fails from now on, and its error number.
    void FailAt(Step failingStep, int failingError) {
        step = failingStep;
        error = failingError;
        partialWritten = false;
    }

    // Runs before each file is created, with its path: a test plants a link there.
    std::function<void(const std::string& path)> beforeCreate;

    int Open(const char* path, int flags, unsigned mode) const override {
        if (beforeCreate)
            beforeCreate(path);
        if (step == Step::Create)
            return Failed();
        return CFileOperations::Open(path, flags, mode);
    }
    qint64 Write(int fd, const void* data, std::size_t size) const override {
        if (step == Step::FirstWrite || (step == Step::PartialWrite && partialWritten))
            return Failed();
        if (step == Step::PartialWrite) {
            partialWritten = true;
            return CFileOperations::Write(fd, data, size > 1 ? size / 2 : size);
        }
        return CFileOperations::Write(fd, data, size);
    }
    int Sync(int fd) const override { return step == Step::Sync ? Failed() : CFileOperations::Sync(fd); }
    int Close(int fd) const override {
        // The descriptor goes away even when close reports an error, as it does on Linux.
        const int result = CFileOperations::Close(fd);
        return step == Step::Close ? Failed() : result;
    }
    int Rename(const char* from, const char* to) const override {
        return step == Step::Rename ? Failed() : CFileOperations::Rename(from, to);
    }

private:
    int Failed() const {
        errno = error;
        return -1;
    }

    Step step;
    int error;
    mutable bool partialWritten = false;
};
