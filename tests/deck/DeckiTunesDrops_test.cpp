// Tracks dragged from iTunes onto a deck, read by the program's own reader: the entries of a
// document from the iTunes library become the deck's list; a document the program cannot
// resolve or read leaves the deck as it was.
#include "deck/DeckLoadingFixture.h"
#include "library/drops/DropDocument.h"
#include "library/drops/iTunesXMLDropReader.h"
#include "library/tree/TreeFixture.h"
#include "prefs/ModPrefs.h"

namespace {

using namespace deckloading;

// Stands both in the preference and in the documents that should be accepted; a document with
// another ID counts as coming from an unknown library.
constexpr const char* kiTunesID = "0123456789ABCDEF";

struct DeckiTunesDrops : DeckLoading {
    DeckiTunesDrops() {
        // The reader is the real one, while iTunes is a fake whose source is the fixture's own
        // library, so persistent IDs in a document lead back to the fixture's tracks.
        Subsystems::Current().iTunesDrops = std::make_unique<iTunesXMLDropReader>();
        auto iTunes = std::make_unique<treetest::FakeiTunes>();
        iTunes->source = list.library;
        Subsystems::Current().iTunes = std::move(iTunes);
        ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID = QString::fromLatin1(kiTunesID);
    }
    // The preference is static and would otherwise stay set for later tests.
    ~DeckiTunesDrops() override { ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID.clear(); }

    // The fixture's entries 1-3 as tracks 11-13 of a document from `libraryID`.
    QByteArray Document(const char* libraryID, const std::vector<std::vector<int32_t>>& playlists) const {
        // Document numbers are 10 + entry, so entry 3 is track 13. The persistent ID is what links
        // a document's track to the library.
        std::vector<droptest::DocumentTrack> tracks;
        for (int entry = 1; entry <= 3; ++entry)
            tracks.push_back({10 + entry, list.Track(entry)->PersistentID().toUtf8()});
        return droptest::Document(QByteArray(libraryID), tracks, playlists);
    }
    void Drop(const QByteArray& document) { Deck().Event_DropObject({{DragItems::kiTunesTracks, document}}); }
    std::vector<uint32_t> IDs() {
        std::vector<uint32_t> ids;
        // Starts at 1 because slot 0 holds no entry.
        for (size_t i = 1; i < Deck().props.myPlaylist->Tracks.size(); ++i)
            ids.push_back(Deck().props.myPlaylist->Tracks[i]->UniqueID);
        return ids;
    }
    uint32_t ID(int entry) const { return list.Track(entry)->UniqueID; }
};

TEST_F(DeckiTunesDrops, ADocumentFromTheiTunesLibraryBecomesTheDecksListAndItsFirstLoads) {
    ASSERT_TRUE(LoadAsADrop(1));
    Drop(Document(kiTunesID, {{13, 11}}).chopped(1)); // no final line feed
    // The order is the playlist's (13, then 11), not that of the document's track table.
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{ID(3), ID(1)}));
    // The list is in place when Drop returns, but its first entry is still loading, so the deck's
    // state is read after the lock is off.
    ASSERT_TRUE(RunUntilUnlocked());
    EXPECT_EQ(Deck().props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_TRUE(Deck().props.IsCued);
    EXPECT_EQ(Deck().props.LastCueLocation, 1.0) << "entry 3's start point";
}

TEST_F(DeckiTunesDrops, WhatCannotBeResolvedOrReadLeavesTheDeckAsItWas) {
    ASSERT_TRUE(LoadAsADrop(1));
    // The pointer shows whether the list was exchanged, even for an equal one; the copied IDs show
    // whether it was altered in place.
    const std::shared_ptr<CDPlayerPlaylist> before = Deck().props.myPlaylist;
    const std::vector<uint32_t> entries = IDs();
    const QByteArray whole = Document(kiTunesID, {{12, 13}});
    // Each drop fails in its own way: the library ID, playlist numbers 1 and 2 where the tracks
    // are 11 to 13, a document ending before its last "</array>", and a persistent ID that matches
    // no track.
    const std::pair<const char*, QByteArray> drops[] = {
        {"an unknown library", Document("FEDCBA9876543210", {{12, 13}})},
        {"entries naming no track", Document(kiTunesID, {{1, 2}})},
        {"a document cut off", whole.left(whole.lastIndexOf("</array>"))},
        {"a persistent ID holding quotes",
         droptest::Document(QByteArray(kiTunesID), {{11, "PID1' OR '1'='1"}}, {{11}})},
    };
    for (const auto& [what, document] : drops) {
        SCOPED_TRACE(what);
        Drop(document);
        // Read straight after the drop, with no waiting: a refused document must not even begin a
        // load.
        EXPECT_FALSE(Deck().props.LockedWhilstLoading);
        EXPECT_EQ(Deck().props.myPlaylist, before);
        EXPECT_EQ(IDs(), entries);
        EXPECT_TRUE(Deck().props.IsCued);
        EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(1));
    }
    // The refusals are silent, so no box may have appeared in any round.
    EXPECT_TRUE(boxes.Dialogs().isEmpty());
}

} // namespace
