#include "core/MacOSException.h"

MacOSException::MacOSException(const QString& functionName, int errorCode)
    : std::runtime_error(
          (functionName + QStringLiteral(" returned error ") + QString::number(errorCode)).toStdString()),
      pOSError(errorCode), pFunctionName(functionName) {}
