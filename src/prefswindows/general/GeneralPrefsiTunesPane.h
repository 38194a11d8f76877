#pragma once
// Pane 1 of the general preferences window: the iTunes library file the program reads, and the
// iTunes source's update and write-back settings. OK is refused while no usable library file is
// chosen: none, one whose name does not end in ".xml" (either case), a folder, or a file that
// has gone since it was chosen. A file chosen with Browse since the pane loaded, even the one in
// use, makes the window import the library again.
//
// It is also the pane start-up opens, without Cancel, when no library file can be found.
#include "core/FolderItem.h"
#include "prefswindows/general/GeneralPrefsSourcePane.h"

class GeneralPrefsiTunesPane : public GeneralPrefsSourcePane {
public:
    explicit GeneralPrefsiTunesPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    // Asks for an iTunes library file; one that exists and passes the library-file rule
    // becomes the pane's choice, anything else changes nothing and shows nothing.
    void FindXMLLibraryButton_Action();
    // The folder the dialog opens in: that of the library file chosen before, else the music
    // folder's "iTunes" folder, else the music folder; empty (the working folder) for none.
    QString BrowseFolder() const;
    void LoadPreferencesIntoPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;
    void SavePreferencesFromPane() override;

    // The library file as the pane has it; nil: none.
    FolderItem CurrentiTunesLibraryFolderItem;
    // Whether a file was accepted with Browse since the last load.
    bool ChoseLibraryFileSinceLoad = false;

private:
    void ShowLibraryFile();
};
