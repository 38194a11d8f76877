#pragma once
// The program's texts separate lines with carriage returns (CR or CR LF), which Qt's
// labels do not break on: this gives the same text with each of them as a line feed.
#include <QString>

QString DisplayedText(const QString& text);
