#pragma once
// The song database name of an iPod or a phone: "iPod library (" + its serial number or
// unique device identifier + ")", so that a device keeps its database across connections.
#include <QString>

// The identifier comes from the device: every character outside A-Z, a-z, 0-9 and "-" is
// percent-encoded (its UTF-8 bytes as %XX), so real serials keep their names and no
// identifier can name another path.
QString DeviceDatabaseName(const QString& deviceIdentifier);
