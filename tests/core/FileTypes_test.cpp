#include "core/FileTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypes, NamesExtensionsAndCodes) {
    struct Case {
        const FileType& type;
        std::string_view name, extension, macType, macCreator;
    };
    const Case cases[] = {
        {FileTypes::pItunesLibraryfile, "itunes/libraryfile", "", "TEXT", "ttxt"},
        {FileTypes::pQuendalPreferences, "Quendal preferences", "", "DJpr", "QNDL"},
        {FileTypes::pQuendalSongDatabase, "Quendal song database", "", "Vdsc", "QNDL"},
        {FileTypes::pQuendalControllerPlugin, "Quendal controller plugin", "plugin", "BNDL", "QNDL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.name, c.name);
        EXPECT_EQ(c.type.extension, c.extension) << c.name;
        EXPECT_EQ(platform::FourCCToText(c.type.macType), c.macType) << c.name;
        EXPECT_EQ(platform::FourCCToText(c.type.macCreator), c.macCreator) << c.name;
    }
}

} // namespace
