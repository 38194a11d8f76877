// The playlist writer: the type the readers' flags make, and the entries' indexes.
#include "ScriptedSource.h"

namespace {

using namespace sourcestest;

// Each test scripts the reader's setter calls and entry lists, runs one import and compares the
// rows that reach the database file. The scripts run inside Import(), so an expectation placed in
// one sees the playlist before it is saved.
class PlaylistImport : public SourcesTest {};

// The type starts at 11 and the setters change it as they are called. Music beats smart in either
// order, and so does folder, while SetFolder(false) still gives 9 because its argument does not
// count. False for master, music and smart leaves 11.
TEST_F(PlaylistImport, TypeFromTheFlagsInTheirOrder) {
    const std::pair<const char*, PlaylistScript> cases[] = {
        {"11", [](iBasePlaylist&) {}},
        {"1", [](iBasePlaylist& p) { p.SetMusic(true), p.SetSmartPlaylist(true); }},
        {"1", [](iBasePlaylist& p) { p.SetSmartPlaylist(true), p.SetMusic(true); }},
        {"10", [](iBasePlaylist& p) { p.SetSmartPlaylist(true); }},
        {"9", [](iBasePlaylist& p) { p.SetSmartPlaylist(true), p.SetFolder(true); }},
        {"9", [](iBasePlaylist& p) { p.SetFolder(true), p.SetSmartPlaylist(true); }},
        {"9", [](iBasePlaylist& p) { p.SetFolder(false); }},
        {"5", [](iBasePlaylist& p) { p.SetMaster(true), p.SetPodcasts(true); }},
        {"11", [](iBasePlaylist& p) { p.SetMaster(false), p.SetMusic(false), p.SetSmartPlaylist(false); }},
        {"0", [](iBasePlaylist& p) { p.SetMaster(true); }},
        {"2", [](iBasePlaylist& p) { p.SetMovies(true); }},
        {"3", [](iBasePlaylist& p) { p.SetTVShows(true); }},
        {"4", [](iBasePlaylist& p) { p.SetVideos(true); }},
        {"6", [](iBasePlaylist& p) { p.SetAudiobooks(true); }},
        {"7", [](iBasePlaylist& p) { p.SetPurchasedMusic(true); }},
        {"8", [](iBasePlaylist& p) { p.SetPartyShuffle(true), p.SetAllItems(true); }},
    };
    // Every case needs an ID of its own, since a repeated playlist ID is skipped. The fourth case
    // becomes playlist 4 and must read back as 4|10.
    int32_t id = 0;
    std::vector<std::string> expected;
    for (const auto& [type, flags] : cases) {
        ++id;
        // The init-capture copies the function under a new name: C++17 does not let a lambda
        // capture a structured binding directly.
        source->playlists.push_back({[id, flags = flags](iBasePlaylist& p) {
                                         p.SetPlaylistID(id);
                                         flags(p);
                                     },
                                     {}});
        expected.push_back(std::to_string(id) + "|" + type);
    }
    EXPECT_FALSE(Import().importFailed);
    EXPECT_EQ(Rows("SELECT UniqueID, PlaylistTypeID FROM Playlists ORDER BY UniqueID"), expected);
}

TEST_F(PlaylistImport, RecordAndEntries) {
    source->playlists = {
        {[](iBasePlaylist& p) {
             p.SetTitle(QStringLiteral("Warm-up"));
             p.SetPlaylistID(70);
             p.SetPlaylistPersistentID(QStringLiteral("ABC"));
             p.SetParentPersistentID(QStringLiteral("FOLDER"));
             // GetMaster reports that the setter ran, not the value it was given; the stored type
             // stays 11.
             p.SetMaster(false);
             EXPECT_TRUE(p.GetMaster()) << "SetMaster was called";
         },
         {11, 12, 13}},
        // Entries before the playlist ID: they belong to playlist 0.
        {[](iBasePlaylist& p) { p.SetTitle(QStringLiteral("No ID yet")); }, {14}},
        // Never reaches its item list: not written.
        {[](iBasePlaylist& p) { p.SetPlaylistID(90); }, {15}, false},
    };
    EXPECT_FALSE(Import().importFailed);
    EXPECT_EQ(
        Rows("SELECT PlaylistName, PlaylistTypeID, UniqueID, PersistentID, ParentPersistentID FROM Playlists "
             "ORDER BY rowid"),
        (std::vector<std::string>{"Warm-up|11|70|ABC|FOLDER", "No ID yet|11|0||"}));
    // PlaylistIndex starts at 1 again for each playlist, so entry 14 gets 1 and not 4.
    EXPECT_EQ(
        Rows(
            "SELECT PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex FROM PlaylistTracks ORDER BY rowid"),
        (std::vector<std::string>{"70|11|1", "70|12|2", "70|13|3", "0|14|1"}));
    // Two saved playlists plus 3 + 1 entries; the playlist that stops early adds nothing.
    EXPECT_EQ(environment->tasks, 2 + 4) << "after every saved playlist and every entry";
}

// A refused playlist's entries would otherwise join the playlist that holds its ID.
TEST_F(PlaylistImport, ARepeatedPlaylistIDIsSkippedWithItsEntries) {
    source->playlists = {
        {[](iBasePlaylist& p) { p.SetPlaylistID(5), p.SetTitle(QStringLiteral("one")); }, {1, 2}},
        {[](iBasePlaylist& p) { p.SetPlaylistID(5), p.SetTitle(QStringLiteral("two")); }, {3, 4}},
        {[](iBasePlaylist& p) { p.SetPlaylistID(5), p.SetTitle(QStringLiteral("three")); }, {5}},
        {[](iBasePlaylist& p) { p.SetPlaylistID(6), p.SetTitle(QStringLiteral("four")); }, {6}},
    };
    EXPECT_FALSE(Import().importFailed);
    // A repeated ID is reported on the console only, without a message box.
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(Rows("SELECT UniqueID, PlaylistName FROM Playlists ORDER BY rowid"),
              (std::vector<std::string>{"5|one", "6|four"}));
    EXPECT_EQ(
        Rows(
            "SELECT PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex FROM PlaylistTracks ORDER BY rowid"),
        (std::vector<std::string>{"5|1|1", "5|2|2", "6|6|1"}));
    ASSERT_EQ(console.size(), 1);
    // The count covers the two refused playlists, not their three entries. The colon in front pins
    // the whole number, so 12 would not match.
    EXPECT_TRUE(console.front().contains(QStringLiteral(": 2 records skipped")))
        << console.front().toStdString();
}

} // namespace
