#!/usr/bin/env python3
"""Road step 2: the library. The sources tree shows the iTunes playlists; choosing one shows
its tracks; a search narrows the grid to the tracks it names; a click on a column heading
sorts by that column. Rows are told apart by their pictures: each track's row looks the
same wherever it stands, so orders are compared picture by picture."""
from road import Road, eventually, start_set_up, wait_for

ROW_HEIGHT, HEADER_HEIGHT = 17, 16

with Road("road2_library") as road:
    rack = start_set_up(road)
    grid_left, grid_top, grid_width, grid_height = rack.rectangle("RackLibraryDataGrid")
    tree_left, tree_top, _, _ = rack.rectangle("RackSourcesTreeView")

    def rows(left=grid_left, top=grid_top, width=150, count=(grid_height - HEADER_HEIGHT) // ROW_HEIGHT):
        """The rows of a list as they show now, top to bottom: one picture (bytes) for each
        row whose first `width` pixels hold any text. The grid's by default."""
        road.park_pointer()
        screen = road.grab()
        shown = []
        for n in range(count):
            row_top = top + HEADER_HEIGHT + n * ROW_HEIGHT
            picture = bytes(v for y in range(row_top + 2, row_top + ROW_HEIGHT - 2)
                            for x in range(left + 20, left + width) for v in screen.rgb(x, y))
            if len(set(picture)) > 2:
                shown.append(picture)
        return shown

    def wait_rows(what, test):
        return wait_for(what, lambda: (lambda now: now if test(now) else None)(rows()), timeout=30)

    # The tree: the library and the one playlist. The whole library, by name: the generated order.
    tree = []

    def tree_rows():
        tree[:] = rows(tree_left, tree_top, 120, 6)
        return len(tree) == 2
    eventually(tree_rows, lambda: f"the sources tree shows {len(tree)} rows, not the library and its playlist")
    library = wait_rows("the library's four tracks", lambda now: len(now) == 4)
    road.screenshot("library")

    # The playlist "Road Set" (the tree's second row) holds two tracks (its rows start with
    # their place in the list: the pictures are not the library's).
    road.click(tree_left + 60, tree_top + HEADER_HEIGHT + ROW_HEIGHT + 8)
    wait_rows("the playlist's two tracks", lambda now: len(now) == 2)
    road.screenshot("playlist")

    # Back to the library; a search for "Charlie" leaves its one track.
    road.click(tree_left + 60, tree_top + HEADER_HEIGHT + 8)
    wait_rows("the library again", lambda now: now == library)
    search_left, search_top, search_width, search_height = rack.rectangle("LibrarySearchField")
    road.click(search_left + search_width // 2, search_top + search_height // 2)
    road.type("Charlie")
    wait_rows("the search to narrow the grid", lambda now: now == [library[2]])
    road.screenshot("search")
    road.key("ctrl+a", "BackSpace")
    wait_rows("the cleared search", lambda now: now == library)

    # A click on the Artist heading: "Other Artist" before "Road Artist".
    road.click(grid_left + 230, grid_top + HEADER_HEIGHT // 2)
    wait_rows("the sort by artist", lambda now: now == [library[2], library[3], library[0], library[1]])
    road.screenshot("sorted-by-artist")
