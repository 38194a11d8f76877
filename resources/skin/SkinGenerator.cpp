// Draws every skin picture of the table at build time: the knob frames and LCD digits
// as files under <out>/ExternalImages, every other picture as a PNG under <out>/embedded
// with a Qt resource file listing them. The same inputs give the same bytes.
#include "SkinTable.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

bool Save(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resources folder> <embedded folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const char* font : {SkinTable::kFontFile, SkinTable::kBoldFontFile})
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(font)) < 0) {
            std::fprintf(stderr, "cannot load the font %s (package fonts-dejavu-core)\n", font);
            return 1;
        }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    const QString embedded = QString::fromLocal8Bit(argv[2]);

    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/skin\">\n";
    for (const SkinTable::Row& row : SkinTable::Rows()) {
        QImage image(row.width, row.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        row.draw(image);
        const bool file = row.kind == SkinTable::Kind::ExternalFile;
        const QString path = file ? resources + QStringLiteral("/ExternalImages/") + row.name
                                  : embedded + QLatin1Char('/') + row.name + QStringLiteral(".png");
        if (!Save(image, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        if (!file)
            list << "    <file alias=\"" << row.name << "\">" << row.name << ".png</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    QFile out(embedded + QStringLiteral("/skin.qrc"));
    if (!out.open(QIODevice::WriteOnly) || out.write(qrc.toUtf8()) != qrc.toUtf8().size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    return 0;
}
