/*
 * Starts an Xvfb process and turns the framebuffer file it keeps into QImages. Start has to
 * succeed first: it sets the file path, launches the process and learns the display's name from
 * its output. Grab then opens the file anew on each call and decodes its header and pixels. The
 * destructor ends the process.
 */
#include "VirtualDisplay.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <array>

namespace {

// The fields of an XWD file's header that a 32-bit true-colour framebuffer needs; every
// header field is a big-endian 32-bit number.
enum XwdField {
    // These are indexes of 32-bit words, not byte offsets: kWidth, 4, is read from bytes 16 to 19.
    kHeaderSize = 0,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kColours = 19,
    kFieldCount = 25,
};
constexpr qsizetype kColourEntrySize = 12;

} // namespace

bool VirtualDisplay::Start(int width, int height, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return false;
    framebuffer_ = folder + QStringLiteral("/Xvfb_screen0");
    // Xvfb picks a free display number and writes it to the descriptor given: its output.
    xvfb_.start(program,
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                 QStringLiteral("-fbdir"), folder, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_.waitForStarted(10000))
        return false;
    QByteArray output;
    // Waiting for the line's end keeps a half-arrived number from being taken as whole, "1" for
    // "12". If Xvfb exits instead, the loop ends and toInt fails on empty output.
    while (!output.contains('\n') && xvfb_.state() == QProcess::Running) {
        xvfb_.waitForReadyRead(1000);
        output += xvfb_.readAllStandardOutput();
    }
    bool ok = false;
    const int number = output.trimmed().toInt(&ok);
    if (!ok)
        return false;
    name_ = QStringLiteral(":%1").arg(number);
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        xvfb_.waitForFinished(10000);
    }
}

QImage VirtualDisplay::Grab() const {
    QFile file(framebuffer_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < kFieldCount * 4)
        return {};
    std::array<quint32, kFieldCount> header{};
    for (int i = 0; i < kFieldCount; ++i)
        header[size_t(i)] = qFromBigEndian<quint32>(bytes.constData() + i * 4);
    const int width = int(header[kWidth]);
    const int height = int(header[kHeight]);
    const qsizetype bytesPerLine = header[kBytesPerLine];
    // The pixels follow the header and the colour table: a 160-byte header with 256 colours puts
    // them at 160 + 256 * 12 = 3232.
    const qsizetype pixels = qsizetype(header[kHeaderSize]) + qsizetype(header[kColours]) * kColourEntrySize;
    // Least significant byte first, 32 bits a pixel: Qt's RGB32 on this machine.
    if (header[kByteOrder] != 0 || header[kBitsPerPixel] != 32 || bytesPerLine < qsizetype(width) * 4 ||
        bytes.size() < pixels + bytesPerLine * height)
        return {};
    // This QImage only borrows the memory of `bytes`, so copy() must give it its own before the
    // function returns.
    return QImage(reinterpret_cast<const uchar*>(bytes.constData() + pixels), width, height, bytesPerLine,
                  QImage::Format_RGB32)
        .copy();
}
