#pragma once

#include <QString>
#include <QStringList>

// Starts a program that runs on its own (a restarted copy of this one). Tests put in one that
// records the call.
class CProgramLauncher {
public:
    virtual ~CProgramLauncher() = default;
    // False with `error` set to the errno of the failure.
    virtual bool StartDetached(const QString& program, const QStringList& arguments, int& error) = 0;
};

class CSystemProgramLauncher : public CProgramLauncher {
public:
    bool StartDetached(const QString& program, const QStringList& arguments, int& error) override;
};
