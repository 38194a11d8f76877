#pragma once
// What a drop on a deck reaches besides the deck: the sources tree's selected playlist and the
// reader of dropped iTunes tracks, as a test sets them.
#include "library/CDPlayerPlaylist.h"
#include "library/iPlaylistInfoHolder.h"
#include "roles/library/iTunesDropReader.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "roles/rack/Rack.h"

#include <QObject>
#include <QStringList>

#include <deque>

class FakeSourcesTree : public QObject, public RackControl, public SourcesTreeControl {
public:
    // The selected node's holder; null: no node selected.
    std::shared_ptr<iPlaylistInfoHolder> selected;

    // Selects a node of `library`'s.
    void Select(std::shared_ptr<iBaseLibrary> library) {
        selected = std::make_shared<iPlaylistInfoHolder>();
        selected->Name = QStringLiteral("Library");
        selected->Library = std::move(library);
    }
    void Initialise() override {}
    void SetFontSizes() override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    int ColumnWidth() const override { return 0; }
    void SetColumnWidth(int) override {}
    int RootNodeCount() const override { return selected ? 1 : 0; }
    std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const override { return selected; }
};

// Answers each document read with the next list queued (null: it cannot be parsed).
class FakeiTunesDropReader : public iTunesDropReader {
public:
    std::deque<std::shared_ptr<CDPlayerPlaylist>> answers;
    QStringList documents;

    std::shared_ptr<CDPlayerPlaylist> ReadDroppedTracks(const QByteArray& utf8) override {
        documents << QString::fromUtf8(utf8);
        if (answers.empty())
            return nullptr;
        std::shared_ptr<CDPlayerPlaylist> list = answers.front();
        answers.pop_front();
        return list;
    }
};
