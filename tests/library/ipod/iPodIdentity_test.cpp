// Which iPod a volume is: SysInfo, the device's description (SysInfoExtended or SCSI), the
// deduction tables, and the picture chosen from the result.
#include "iPodFixtures.h"

#include "volumes/ScsiInquiry.h"

#include <map>

namespace {

using namespace ipodtest;

// What one deduction starts from. The defaults are what a source holds when nothing was read from
// the volume, so a row sets just the inputs it is about and the other tables find nothing to
// match.
struct Given {
    QString model;
    QString serial = iPodBaseLibrary::kUnknownSerialNumber;
    int32_t family = 0;
    QString version = QStringLiteral("0x0000");
};

// What a deduction must give. A 0 stands for a generation or size that stays unknown; the sizes
// are whole numbers, so comparing the floats exactly is sound.
struct Deduced {
    int32_t generation;
    float gigabytes;
    int32_t colour;
    // C colour screen, V video, U U2, H HP, P Pepsi, R (PRODUCT) RED.
    std::string flags;
};

// The letters come out in the fixed order C, V, U, H, P, R, and expected strings must follow it: a
// colour video U2 is "CVU", and "UCV" would never match.
std::string FlagsOf(const iPodBaseLibrary& ipod) {
    std::string flags;
    for (const auto& [set, letter] :
         {std::pair{ipod.HasColourScreen, 'C'}, std::pair{ipod.HasVideo, 'V'}, std::pair{ipod.IsU2, 'U'},
          std::pair{ipod.MadeByHP, 'H'}, std::pair{ipod.IsPepsi, 'P'}, std::pair{ipod.IsProductRed, 'R'}}) {
        if (set)
            flags += letter;
    }
    return flags;
}

// A fake device: the pages it answers.
class FakeInquiry : public ScsiInquiry {
public:
    std::map<uint8_t, std::vector<uint8_t>> pages;
    // A page that was not added answers false and leaves the caller's buffer as it was, like a
    // device that does not support the page.
    bool VitalProductPage(uint8_t page, std::vector<uint8_t>& answer) override {
        const auto found = pages.find(page);
        if (found == pages.end())
            return false;
        answer = found->second;
        return true;
    }
    // Puts the four-byte page header before the data: the page number in its second byte, the data
    // length in its fourth. One byte holds the length, so a page can carry at most 255 bytes;
    // longer text has to be split over several pages.
    void AddPage(uint8_t page, const std::string& data) {
        std::vector<uint8_t> answer{0, page, 0, uint8_t(data.size())};
        answer.insert(answer.end(), data.begin(), data.end());
        pages[page] = answer;
    }
};

// The spaces around 11 are deliberate input: the family must still be read as the number 11.
const char kDescription[] = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>\n"
                            "\t<key>FamilyID</key>\n\t<integer> 11 </integer>\n"
                            "\t<key>SerialNumber</key>\n\t<string>8K7123ABV9M</string>\n"
                            "</dict></plist>\n";

class iPodIdentity : public iPodSourceTest {
protected:
    // Uses a new source for each call, on a folder that holds no iPod files, so neither SysInfo
    // nor flags left by an earlier row can colour the result. The inputs are set after
    // construction because the constructor already runs a deduction of its own.
    Deduced Deduce(const Given& given) {
        iPodFileReadLibrary fresh(FolderItem(path("nothing")), QString(), nullptr);
        fresh.iPodModelNumber = given.model;
        fresh.iPodSerialNumber = given.serial;
        fresh.iPodFamilyID = given.family;
        fresh.iPodVersion = given.version;
        fresh.DeduceiPodInformation();
        return {fresh.iPodGeneration, fresh.iPodDiskSize, fresh.iPodColour, FlagsOf(fresh)};
    }
    void ExpectDeduced(const Given& given, const Deduced& expected) {
        const Deduced deduced = Deduce(given);
        // Names the row's inputs in each failure below, since the checks are shared by all the
        // tables.
        SCOPED_TRACE(given.model.toStdString() + " " + given.serial.toStdString() + " " +
                     std::to_string(given.family) + " " + given.version.toStdString());
        EXPECT_EQ(deduced.generation, expected.generation);
        EXPECT_EQ(deduced.gigabytes, expected.gigabytes);
        EXPECT_EQ(deduced.colour, expected.colour);
        EXPECT_EQ(deduced.flags, expected.flags);
    }
    QString SysInfoPath() const { return volumePath() + QStringLiteral("/iPod_Control/Device/SysInfo"); }
};

TEST_F(iPodIdentity, TheModelTableDecidesFirst) {
    // The first rows are matched by the code within the model number, the last three by the whole
    // number.
    const std::pair<const char*, Deduced> rows[] = {
        {"M8976", {3, 10, 0, ""}},
        {"M9460", {3, 15, 0, ""}},
        {"M9245", {3, 40, 0, ""}},
        {"M9787", {4, 20, 7, "U"}},
        {"MA079", {4, 20, 0, "C"}},
        {"MA127", {4, 20, 7, "CU"}},
        {"M9830", {4, 60, 0, "C"}},
        {"MA146", {5, 30, 1, "CV"}},
        {"MA452", {5, 30, 7, "CVU"}},
        {"M9437", {1001, 4, 6, ""}},
        {"M9807", {1002, 6, 5, ""}},
        {"M9959", {1002, 6, 2, "P"}},
        {"MA350", {2001, 1, 0, "C"}},
        {"MA107", {2001, 4, 1, "C"}},
        {"MA497", {2002, 8, 1, "C"}},
        {"MA448", {5, 80, 0, "CV"}},
        {"MA664", {5, 30, 7, "CVU"}},
        {"MA899", {2002, 8, 8, "CR"}},
        {"MA725", {2002, 4, 8, "CR"}},
        {"MA564", {3002, 1, 2, ""}},
        // The HP table, on the whole model number, when the code matched nothing.
        {"PE435A", {4, 20, 0, "H"}},
        {"PS493AA", {4, 60, 0, "CH"}},
        {"PX762AA", {1002, 6, 2, "H"}},
    };
    // Serial and version are set to values that would match their own tables: the suffix TM2 alone
    // gives generation 4, 20 GB, colour 7, and 0x000B alone gives generation 5. A row such as
    // M8976, expecting generation 3 and 10 GB, therefore fails if a later table overrides the
    // model.
    for (const auto& [model, expected] : rows) {
        Given given;
        given.model = QString::fromLatin1(model);
        // Neither the serial table nor the version table is consulted.
        given.serial = QStringLiteral("ABCDEFGHTM2");
        given.version = QStringLiteral("0x000B");
        ExpectDeduced(given, expected);
    }
}

TEST_F(iPodIdentity, TheSerialTableOnTheSuffixOrTheFamily) {
    struct Row {
        const char* serial;
        int32_t family;
        Deduced expected;
    };
    // The suffix XXX matches no row of the serial table, so in those cases the family alone
    // decides: 2 gives generation 3, 6 gives 5, 128 gives 3001. With family 0 the last three
    // characters decide. TM2 with family 4 shows the order: the family row wins and the size,
    // colour and flags that TM2 would have brought are absent.
    const Row rows[] = {
        {"", 2, {0, 0, 0, ""}}, // an empty serial number goes to the version table
        {"ABCDEFGHXXX", 2, {3, 0, 0, ""}},
        {"ABCDEFGHS2X", 0, {4, 20, 7, "U"}},
        {"ABCDEFGHTM2", 4, {4, 0, 0, ""}}, // the family row stands first
        {"ABCDEFGHTM2", 0, {4, 20, 7, "CU"}},
        {"ABCDEFGHSZA", 0, {5, 60, 0, "CV"}},
        {"ABCDEFGHX3N", 0, {5, 0, 0, "CV"}},
        {"ABCDEFGHV9Q", 0, {6, 80, 0, "CV"}},
        {"ABCDEFGHWUC", 0, {5, 0, 1, "CV"}},
        {"ABCDEFGHW9G", 0, {6, 30, 7, "CVU"}},
        {"ABCDEFGHXXX", 6, {5, 0, 0, "C"}},
        {"ABCDEFGHQKR", 0, {1001, 4, 6, ""}},
        {"ABCDEFGHS4K", 0, {1002, 0, 5, ""}},
        {"ABCDEFGHXXX", 3, {1001, 0, 2, ""}},
        {"ABCDEFGHUNB", 0, {2001, 0, 0, "C"}},
        {"ABCDEFGHX9B", 0, {2002, 8, 8, ""}},
        {"ABCDEFGHXXX", 7, {2001, 0, 0, ""}},
        {"ABCDEFGHTSX", 0, {3001, 0, 0, ""}},
        {"ABCDEFGHXXX", 128, {3001, 0, 0, ""}},
        {"ABCDEFGHXR1", 0, {3002, 1, 9, ""}},
        {"ABCDEFGHXXX", 130, {3002, 0, 2, ""}},
        {"S2X", 0, {4, 20, 7, "U"}},
        {"2X", 0, {0, 0, 0, ""}}, // too short to match a suffix: the version table, unknown
    };
    // The version keeps its default 0x0000, which the version table does not know, so a serial
    // that matches nothing ends at generation 0.
    for (const Row& row : rows) {
        Given given;
        given.model = QStringLiteral("M"); // one character: no code, no HP table
        given.serial = QString::fromLatin1(row.serial);
        given.family = row.family;
        ExpectDeduced(given, row.expected);
    }
}

TEST_F(iPodIdentity, TheVersionTableIsTheLastResort) {
    const std::pair<const char*, Deduced> rows[] = {
        {"0x0001", {1, 0, 0, ""}},    {"0x0002", {2, 0, 0, ""}},    {"0x0003", {3, 0, 0, ""}},
        {"0x0005", {4, 0, 0, ""}},    {"0x0006", {4, 0, 0, "C"}},   {"0x000B", {5, 0, 0, "CV"}},
        {"0x0004", {1001, 0, 2, ""}}, {"0x0007", {1002, 0, 2, ""}}, {"0x000C", {2001, 0, 0, "C"}},
        {"0x0000", {0, 0, 0, ""}},    {"0x0099", {0, 0, 0, ""}},
    };
    // The model is empty and the serial is the unknown one, so both earlier tables are passed
    // over. A version without a row, such as 0x0099, leaves everything at 0.
    for (const auto& [version, expected] : rows) {
        Given given;
        given.version = QString::fromLatin1(version);
        ExpectDeduced(given, expected);
    }
}

TEST_F(iPodIdentity, SysInfoGivesSerialVersionAndModel) {
    // The three sources disagree on purpose: serial suffix TM2 would give colour 7 and "CU",
    // version 0x000B generation 5. Colour 0 and "C" below can come only from model MA079.
    WriteFile(SysInfoPath(), "BoardHwName: iPod Q21\n"
                             "ModelNumStr: MA079\n"
                             "pszSerialNumber: JQ5123ABTM2\n"
                             "boardHwSwInterfaceRev: 0x000B0005 (5.0 0)\r\n");
    // SysInfo is read during construction, so each new content needs a new source; the one from
    // SetUp was made before the file existed.
    MakeSource();
    EXPECT_EQ(ipod->iPodSerialNumber, QStringLiteral("JQ5123ABTM2"));
    // Only the first six characters of the value count: 0x000B0005 becomes 0x000B, and the rest of
    // the line with its carriage return is dropped.
    EXPECT_EQ(ipod->iPodVersion, QStringLiteral("0x000B"));
    EXPECT_EQ(ipod->iPodModelNumber, QStringLiteral("MA079"));
    EXPECT_EQ(ipod->iPodGeneration, 4);
    EXPECT_EQ(ipod->iPodDiskSize, 20.0f);
    EXPECT_EQ(ipod->iPodColour, 0);
    EXPECT_EQ(FlagsOf(*ipod), "C");
    EXPECT_EQ(ipod->Name, QStringLiteral("MYIPOD"));
    EXPECT_EQ(ipod->LibraryFile.AbsolutePath(), databaseFile());

    // Serial and version first: the model line after them is not read.
    WriteFile(SysInfoPath(), "pszSerialNumber: JQ5123ABTM2\n"
                             "boardHwSwInterfaceRev: 0x00050013\n"
                             "ModelNumStr: MA079\n");
    MakeSource();
    EXPECT_TRUE(ipod->iPodModelNumber.isEmpty());
    // Without a model the serial decides: TM2 gives "CU". The version 0x0005 would give generation
    // 4 too, but no flags, so the flags tell the two apart.
    EXPECT_EQ(ipod->iPodGeneration, 4);
    EXPECT_EQ(FlagsOf(*ipod), "CU");

    // A key inside a line is no key: its value would be cut from the wrong place.
    WriteFile(SysInfoPath(), "visibleBuildID: pszSerialNumber\n"
                             "# ModelNumStr: MA899\n");
    MakeSource();
    // The first line has the key as its value, the second has it behind a comment sign. Both must
    // leave the defaults, and with no input left the generation is 0.
    EXPECT_EQ(ipod->iPodSerialNumber, iPodBaseLibrary::kUnknownSerialNumber);
    EXPECT_TRUE(ipod->iPodModelNumber.isEmpty());
    EXPECT_EQ(ipod->iPodGeneration, 0);
}

TEST_F(iPodIdentity, TheDeviceDescriptionGivesSerialAndFamily) {
    // SysInfoExtended on the volume.
    WriteFile(volumePath() + QStringLiteral("/iPod_Control/Device/SysInfoExtended"), kDescription);
    MakeSource();
    EXPECT_EQ(ipod->iPodSerialNumber, QStringLiteral("8K7123ABV9M"));
    EXPECT_EQ(ipod->iPodFamilyID, 11);
    EXPECT_EQ(ipod->iPodGeneration, 6);
    EXPECT_EQ(ipod->iPodColour, 1);
    EXPECT_EQ(ipod->GetiPodIcon(), QStringLiteral("ipodicon_4g5g_black"));
    // The file has to go, or the next source would take the serial number from it and the SCSI
    // pages would not be put to the test.
    QFile::remove(volumePath() + QStringLiteral("/iPod_Control/Device/SysInfoExtended"));

    // Else the SCSI pages: the list on page 0xC0, the text split over the pages it names.
    const std::string text(kDescription);
    auto device = std::make_shared<FakeInquiry>();
    // The data of page 0xC0 is itself a list of page numbers, here 0xC2 and then 0xC3, and the
    // text is joined in that order.
    device->AddPage(0xC0, std::string("\xC2\xC3", 2));
    // The cut after 100 characters falls inside the second key tag: this page ends in "<key" and
    // the next begins with ">SerialNumber". The serial number is found only if the pages are
    // joined before the text is searched.
    device->AddPage(0xC2, text.substr(0, 100));
    device->AddPage(0xC3, text.substr(100));
    ipod =
        std::make_shared<iPodFileReadLibrary>(FolderItem(volumePath()), QStringLiteral("/dev/sdz1"), device);
    EXPECT_EQ(ipod->BSDVolumeName, QStringLiteral("/dev/sdz1"));
    EXPECT_EQ(ipod->iPodSerialNumber, QStringLiteral("8K7123ABV9M"));
    EXPECT_EQ(ipod->iPodFamilyID, 11);

    // A serial number from SysInfo: the device is not asked.
    WriteFile(SysInfoPath(), "pszSerialNumber: JQ5123ABS2X\n");
    // The fake device still answers with family 11, so a family of 0 shows that its description
    // was not used.
    ipod = std::make_shared<iPodFileReadLibrary>(FolderItem(volumePath()), QString(), device);
    EXPECT_EQ(ipod->iPodSerialNumber, QStringLiteral("JQ5123ABS2X"));
    EXPECT_EQ(ipod->iPodFamilyID, 0);
    // Removed so that the sources below turn to the device again.
    QFile::remove(SysInfoPath());

    // An empty serial group empties the serial number; an empty description changes nothing.
    device->pages.clear();
    device->AddPage(0xC0, std::string("\xC2", 1));
    // An element that is present but empty counts as an answer and replaces the unknown serial
    // number with an empty one.
    device->AddPage(0xC2, "<key>SerialNumber</key><string></string>");
    ipod = std::make_shared<iPodFileReadLibrary>(FolderItem(volumePath()), QString(), device);
    EXPECT_TRUE(ipod->iPodSerialNumber.isEmpty());
    // With no pages at all the first request already fails, and the serial number keeps its
    // unknown default instead of becoming empty.
    device->pages.clear();
    ipod = std::make_shared<iPodFileReadLibrary>(FolderItem(volumePath()), QString(), device);
    EXPECT_EQ(ipod->iPodSerialNumber, iPodBaseLibrary::kUnknownSerialNumber);
}

TEST_F(iPodIdentity, ThePictureFollowsGenerationColourAndEdition) {
    struct Row {
        int32_t generation;
        int32_t colour;
        bool u2;
        const char* picture;
    };
    // Rows are picked where one input overrules another: U2 beats colour 1, which would otherwise
    // be black; colour 1 is black for generation 6 but white for 4; a colour without a picture of
    // its own falls back to silver on 1002 and 2002, and to white on 2001. Generation 0 still gets
    // a picture.
    const Row rows[] = {
        {5, 1, true, "ipodicon_u2"},
        {2, 0, false, "ipodicon_1g2g"},
        {3, 0, false, "ipodicon_3g"},
        {4, 1, false, "ipodicon_4g5g_white"},
        {6, 1, false, "ipodicon_4g5g_black"},
        {5, 2, false, "ipodicon_4g5g_white"},
        {1001, 6, false, "ipodicon_mini_bronze"},
        {1002, 4, false, "ipodicon_mini_pink"},
        {1002, 0, false, "ipodicon_mini_silver"},
        {2001, 1, false, "ipodicon_nano_black"},
        {2001, 3, false, "ipodicon_nano_white"},
        {2002, 8, false, "ipodicon_nano2_productred"},
        {2002, 5, false, "ipodicon_nano2_green"},
        {2002, 9, false, "ipodicon_nano2_silver"},
        {3001, 2, false, "ipodicon_4g5g_white"},
        {3002, 9, false, "ipodicon_shuffle2"},
        {4001, 0, false, "ipodicon_iphone"},
        {5001, 0, false, "ipodicon_iphone"},
        {4002, 0, false, "ipodicon_iphone3g"},
        {0, 0, false, "ipodicon_4g5g_white"},
    };
    // One source serves all rows. Each row sets all three fields the picture depends on, so
    // nothing carries over from the row before.
    for (const Row& row : rows) {
        ipod->iPodGeneration = row.generation;
        ipod->iPodColour = row.colour;
        ipod->IsU2 = row.u2;
        EXPECT_EQ(ipod->GetiPodIcon(), QLatin1String(row.picture)) << row.generation << " " << row.colour;
    }
}

} // namespace
