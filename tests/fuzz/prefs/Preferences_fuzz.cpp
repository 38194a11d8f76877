// libFuzzer target: the preferences file is the user's, edited by hand or left damaged by a
// crash, so any bytes must open as entries without a crash or undefined behaviour, every
// getter must answer each name the file holds, and the file written back must read back as
// the same entries (writing it again gives the same bytes).
#include "FuzzSeeds.h"
#include "prefs/EasyPrefs.h"
#include "support/FuzzFolder.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

const FolderItem& Folder() {
    static const FolderItem folder(FuzzFolder());
    return folder;
}

QByteArray ReadBack() {
    QFile file(EasyPrefs::PrefFile().AbsolutePath());
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    return {
        "StartUpDeckCount\n4\nLibraryFolder\n2F746D70\nPitchRange\n0.08\nShowTooltips\nTRUE\n",
        "a\r\nb\r\nc\rd\n\nlast name without a value",
        "Window\n-12abc\nwindow\n1e400\nBlock\n0A0b\nBlock\nZZ\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(Folder().TrueChild(EasyPrefs::FileName()).AbsolutePath());
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(reinterpret_cast<const char*>(data), qsizetype(size)) == qsizetype(size),
                "Cannot write the preferences file");
    }
    Require(EasyPrefs::InitPrefFile(Folder(), FolderItem()), "Cannot open the preferences");

    // Every name of the file: the lines at even places.
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))
                                        .replace("\r\n", "\n")
                                        .replace('\r', '\n')
                                        .split('\n');
    for (qsizetype i = 0; i < lines.size() && i < 64; i += 2) {
        const QString name = QString::fromUtf8(lines[i]);
        (void)EasyPrefs::GetPrefString(name, QString());
        (void)EasyPrefs::GetPrefNumber(name, 7);
        (void)EasyPrefs::GetPrefDouble(name, 0.5);
        (void)EasyPrefs::GetPrefBoolean(name, true);
        (void)EasyPrefs::GetPrefMemoryBlock(name);
        (void)EasyPrefs::GetPrefFolderItem(name, FolderItem());
    }

    Require(EasyPrefs::WritePrefsFile(), "Cannot write the preferences back");
    const QByteArray written = ReadBack();
    Require(EasyPrefs::InitPrefFile(Folder(), FolderItem()), "Cannot open the written preferences");
    Require(EasyPrefs::WritePrefsFile(), "Cannot write the preferences back again");
    Require(ReadBack() == written, "The preferences written back do not read back as the same entries");
    return 0;
}
