#pragma once
// A file-system call failed: the name of the call reported and its status code (the
// old system's codes: -43 file not found, -120 folder not found).
#include "core/RuntimeException.h"

#include <QString>

class MacOSException : public RuntimeException {
public:
    MacOSException(const QString& functionName, int errorCode);

    int ErrorCode() const { return pOSError; }
    const QString& FunctionName() const { return pFunctionName; }

private:
    int pOSError;
    QString pFunctionName;
};

// Status codes the file-system records report.
namespace MacOSStatus {
inline constexpr int FileNotFound = -43;
inline constexpr int FolderNotFound = -120;
} // namespace MacOSStatus
