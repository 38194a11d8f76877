// Which iPod a device is, from what it told about itself: the model number, else the serial
// number's last three characters or the family number, else the hardware version. The first
// row of a table that holds decides; a row sets only what it lists.
#include "library/ipod/iPodFileReadLibrary.h"

#include <string_view>

namespace {

// A cell the row does not set.
constexpr int32_t kKeep = -1;

// For example, {5, 30, 7, "CVU"} gives generation 5, 30 gigabytes, colour 7, a colour screen,
// video and the U2 edition. The generation has no unset case: whichever row is applied overwrites
// it.
struct Identity {
    int32_t generation;
    // A float holds -1 exactly, so comparing this with kKeep for equality is reliable.
    float gigabytes; // kKeep: not set
    // 0 is a value like the others and overwrites the member; only kKeep leaves it as it was.
    int32_t colour;  // kKeep: not set
    // C colour screen, V video, U U2 edition, H sold by HP, P Pepsi edition, R (PRODUCT) RED.
    const char* flags;
};

// Keys are compared whole and with letter case, so each must be spelled exactly as the lookup
// passes it.
struct KeyedRow {
    // The keys the row matches, separated by spaces.
    const char* keys;
    Identity identity;
};

// Either kind of key is enough on its own. A row with empty suffixes can match by family only, a
// row with kKeep as its family by suffix only.
struct SerialRow {
    // The suffixes the row matches, separated by spaces; or the family number (kKeep: none).
    const char* suffixes;
    int32_t family;
    Identity identity;
};

// These keys lack the first character of the model number, which the lookup cuts off: "MA450" is
// searched as "A450" and gives generation 5, 80 gigabytes and colour 1.
constexpr KeyedRow kModels[] = {
    {"8976", {3, 10, kKeep, ""}},       {"8946 9460", {3, 15, kKeep, ""}}, {"9244", {3, 20, kKeep, ""}},
    {"8948", {3, 30, kKeep, ""}},       {"9245", {3, 40, kKeep, ""}},      {"9282", {4, 20, kKeep, ""}},
    {"9787", {4, 20, 7, "U"}},          {"9268", {4, 40, kKeep, ""}},      {"A079", {4, 20, kKeep, "C"}},
    {"A127", {4, 20, 7, "CU"}},         {"9829", {4, 30, kKeep, "C"}},     {"9585", {4, 40, kKeep, "C"}},
    {"9586 9830", {4, 60, kKeep, "C"}}, {"A002", {5, 30, kKeep, "CV"}},    {"A146", {5, 30, 1, "CV"}},
    {"A003", {5, 60, kKeep, "CV"}},     {"A147", {5, 60, 1, "CV"}},        {"A452", {5, 30, 7, "CVU"}},
    {"9160", {1001, 4, 2, ""}},         {"9436", {1001, 4, 3, ""}},        {"9435", {1001, 4, 4, ""}},
    {"9434", {1001, 4, 5, ""}},         {"9437", {1001, 4, 6, ""}},        {"9800", {1002, 4, 2, ""}},
    {"9802", {1002, 4, 3, ""}},         {"9804", {1002, 4, 4, ""}},        {"9806", {1002, 4, 5, ""}},
    {"9801", {1002, 6, 2, ""}},         {"9803", {1002, 6, 3, ""}},        {"9805", {1002, 6, 4, ""}},
    {"9807", {1002, 6, 5, ""}},         {"9959", {1002, 6, 2, "P"}},       {"A350", {2001, 1, kKeep, "C"}},
    {"A352", {2001, 1, 1, "C"}},        {"A004", {2001, 2, kKeep, "C"}},   {"A099", {2001, 2, 1, "C"}},
    {"A005", {2001, 4, kKeep, "C"}},    {"A107", {2001, 4, 1, "C"}},       {"A477", {2002, 2, 2, "C"}},
    {"A426", {2002, 4, 2, "C"}},        {"A428", {2002, 4, 3, "C"}},       {"A487", {2002, 4, 5, "C"}},
    {"A489", {2002, 4, 4, "C"}},        {"A497", {2002, 8, 1, "C"}},       {"A444", {5, 30, 0, "CV"}},
    {"A446", {5, 30, 1, "CV"}},         {"A448", {5, 80, 0, "CV"}},        {"A450", {5, 80, 1, "CV"}},
    {"A664", {5, 30, 7, "CVU"}},        {"A899", {2002, 8, 8, "CR"}},      {"A725", {2002, 4, 8, "CR"}},
    {"A564", {3002, 1, 2, ""}},
};

// These keys are whole model numbers, unlike those above: "PE435A" misses in the first table,
// where it is searched as "E435A", and is then found here.
constexpr KeyedRow kHPModels[] = {
    {"PE435A", {4, 20, kKeep, "H"}},   {"PE436A", {4, 40, kKeep, "H"}}, {"PS492AA", {4, 30, kKeep, "CH"}},
    {"PS493AA", {4, 60, kKeep, "CH"}}, {"PW753AA", {1002, 4, 2, "H"}},  {"PX762AA", {1002, 6, 2, "H"}},
};

// The order of rows matters, because a device can match one row by suffix and another by family.
// Suffix "S2X" with family 4 stops at the "S2X" row and gets 20 gigabytes, colour 7 and the U2
// flag; with the family 4 row first, the size would stay unset.
constexpr SerialRow kSerials[] = {
    {"", 2, {3, kKeep, 0, ""}},
    {"S2X", kKeep, {4, 20, 7, "U"}},
    {"", 4, {4, kKeep, 0, ""}},
    {"TM2", kKeep, {4, 20, 7, "CU"}},
    {"", 5, {4, kKeep, 0, "C"}},
    {"SZA", kKeep, {5, 60, 0, "CV"}},
    {"SZ9 SZT SZU U99 WEC WED WEG WEH WEL WU9 WUB X3N", kKeep, {5, kKeep, 0, "CV"}},
    {"V9K V9L", kKeep, {6, 30, 0, "CV"}},
    {"V9P V9Q", kKeep, {6, 80, 0, "CV"}},
    {"TXK", kKeep, {5, 30, 1, "CV"}},
    {"TXL", kKeep, {5, 60, 1, "CV"}},
    {"TXM TXN UK8 WEE WEF WEJ WEK WUA WUC", kKeep, {5, kKeep, 1, "CV"}},
    {"V9M V9N", kKeep, {6, 30, 1, "CV"}},
    {"V9R V9S", kKeep, {6, 80, 1, "CV"}},
    {"V9V WEM", kKeep, {5, kKeep, 7, "CVU"}},
    {"W9G", kKeep, {6, 30, 7, "CVU"}},
    {"", 6, {5, kKeep, 0, "C"}},
    {"PFW PRC", kKeep, {1001, 4, 2, ""}},
    {"QKJ QKN", kKeep, {1001, 4, 5, ""}},
    {"QKK QKP", kKeep, {1001, 4, 4, ""}},
    {"QKL QKQ", kKeep, {1001, 4, 3, ""}},
    {"QKM QKR", kKeep, {1001, 4, 6, ""}},
    {"S41 S42 S4C S4D", kKeep, {1002, kKeep, 2, ""}},
    {"S43 S44 S4E S4F", kKeep, {1002, kKeep, 3, ""}},
    {"S45 S46 S4G S4H", kKeep, {1002, kKeep, 4, ""}},
    {"S47 S48 S4J S4K", kKeep, {1002, kKeep, 5, ""}},
    {"", 3, {1001, kKeep, 2, ""}},
    {"SZB SZC SZV SZW UNA UNB", kKeep, {2001, kKeep, 0, "C"}},
    {"TJT TJU", kKeep, {2001, 2, 1, "C"}},
    {"TK2 TK3", kKeep, {2001, 4, 1, "C"}},
    {"UPR", kKeep, {2001, kKeep, 1, "C"}},
    {"VQ5 VQ6", kKeep, {2002, 2, 2, ""}},
    {"V8T V8U", kKeep, {2002, 4, 2, ""}},
    {"V8W V8X V8H", kKeep, {2002, 4, 3, ""}},
    {"VQH VQJ", kKeep, {2002, 4, 5, ""}},
    {"VQK VQL", kKeep, {2002, 4, 4, ""}},
    {"VQT VQU", kKeep, {2002, 8, 1, ""}},
    {"WL2 WL3", kKeep, {2002, 4, 8, ""}},
    {"X9A X9B", kKeep, {2002, 8, 8, ""}},
    {"", 7, {2001, kKeep, 0, ""}},
    {"QGV RS9 RSA TSX", 128, {3001, kKeep, 0, ""}},
    {"VTE", kKeep, {3002, 1, 2, ""}},
    {"XQ5", kKeep, {3002, 1, 4, ""}},
    {"XQY", kKeep, {3002, 1, 5, ""}},
    {"XQV", kKeep, {3002, 1, 3, ""}},
    {"XR1", kKeep, {3002, 1, 9, ""}},
    {"", 130, {3002, kKeep, 2, ""}},
};

// The version table's last row, "anything else", is the generation and colour 0.
constexpr KeyedRow kVersions[] = {
    {"0x0001", {1, kKeep, kKeep, ""}},     {"0x0002", {2, kKeep, kKeep, ""}},
    {"0x0003", {3, kKeep, kKeep, ""}},     {"0x0005", {4, kKeep, kKeep, ""}},
    {"0x0006", {4, kKeep, kKeep, "C"}},    {"0x000B", {5, kKeep, kKeep, "CV"}},
    {"0x0004", {1001, kKeep, 2, ""}},      {"0x0007", {1002, kKeep, 2, ""}},
    {"0x000C", {2001, kKeep, kKeep, "C"}},
};

// Walks the list one key at a time. With "8946 9460" and the key "9460", the first pass compares
// "8946", drops five characters, and the second pass compares the remaining "9460". An empty list
// holds nothing.
bool ListHolds(std::string_view keys, const QString& key) {
    if (key.isEmpty())
        return false;
    // Kept in a local because the view compared in the loop points into its bytes.
    const QByteArray wanted = key.toUtf8();
    while (!keys.empty()) {
        const size_t space = keys.find(' ');
        if (keys.substr(0, space) == std::string_view(wanted.constData(), size_t(wanted.size())))
            return true;
        // The last key has no space after it. Without this exit, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        if (space == std::string_view::npos)
            break;
        keys.remove_prefix(space + 1);
    }
    return false;
}

// The result points into a table that lives as long as the program, so callers need not copy it.
// Null means no row matched and lets the caller try the next table.
template <size_t N>
const Identity* Find(const KeyedRow (&table)[N], const QString& key) {
    for (const KeyedRow& row : table) {
        if (ListHolds(row.keys, key))
            return &row.identity;
    }
    return nullptr;
}

} // namespace

// Each stage that finds a row applies it and returns, so values from two tables never mix. A model
// number that is present but unknown does not end the search; it falls through to the serial
// number and then to the version.
void iPodFileReadLibrary::DeduceiPodInformation() {
    const auto apply = [this](const Identity& identity) {
        iPodGeneration = identity.generation;
        // A size the row leaves out keeps whatever the member held before the call.
        if (identity.gigabytes != kKeep)
            iPodDiskSize = identity.gigabytes;
        if (identity.colour != kKeep)
            iPodColour = identity.colour;
        const std::string_view flags(identity.flags);
        // Flags are only switched on here: one that is already true stays true even when the row
        // lacks its letter.
        HasColourScreen = HasColourScreen || flags.find('C') != std::string_view::npos;
        HasVideo = HasVideo || flags.find('V') != std::string_view::npos;
        IsU2 = IsU2 || flags.find('U') != std::string_view::npos;
        MadeByHP = MadeByHP || flags.find('H') != std::string_view::npos;
        IsPepsi = IsPepsi || flags.find('P') != std::string_view::npos;
        IsProductRed = IsProductRed || flags.find('R') != std::string_view::npos;
    };
    const QString code = iPodModelNumber.mid(1);
    // A model number of one character or none leaves nothing to search for, so both model tables
    // are skipped.
    if (!code.isEmpty()) {
        if (const Identity* model = Find(kModels, code)) {
            apply(*model);
            return;
        }
        if (const Identity* hp = Find(kHPModels, iPodModelNumber)) {
            apply(*hp);
            return;
        }
    }
    // The family number is looked at only inside this block, so without a serial number the
    // version decides.
    if (!iPodSerialNumber.isEmpty()) {
        // A serial number shorter than three characters is its own suffix.
        const QString suffix = iPodSerialNumber.right(3);
        for (const SerialRow& row : kSerials) {
            // The kKeep test keeps rows without a family from matching a device whose iPodFamilyID
            // happens to be -1.
            if ((row.family != kKeep && iPodFamilyID == row.family) || ListHolds(row.suffixes, suffix)) {
                apply(row.identity);
                return;
            }
        }
    }
    if (const Identity* version = Find(kVersions, iPodVersion)) {
        apply(*version);
        return;
    }
    // Nothing matched: the generation and colour are reset, while the disk size and the flags keep
    // their earlier values.
    iPodGeneration = iPodGenerations::Unknown;
    iPodColour = 0;
}
