// Writes an iTunesDB with libgpod, as an iPod's own software would find it, from a description
// read on standard input, one item a line, fields separated by tabs ("\n", "\r", "\t" and "\\"
// escaped in texts):
//   D <library ID, hex>
//   T <persistent ID, hex> <rating> <length ms> <number> <count> <year> <volume> <start ms>
//     <BPM> <location> <title> <artist> <album> <genre> <kind> <comments> <composer> <grouping>
//   P <master|podcast|smart|plain> <persistent ID, hex> <name> <track indexes, 0-based, by ",">
// An empty text is left unset. After writing, prints the track ID libgpod gave each track, one a
// line, in the order of the T lines. Usage: ipod_db_writer <output file> < description
#define _POSIX_C_SOURCE 200809L
#include <gpod/itdb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kMaxFields = 24 };

static char* Unescaped(const char* text) {
    char* out = g_malloc(strlen(text) + 1);
    char* to = out;
    for (const char* from = text; *from; ++from) {
        if (*from != '\\' || !from[1]) {
            *to++ = *from;
            continue;
        }
        ++from;
        *to++ = *from == 'n' ? '\n' : *from == 'r' ? '\r' : *from == 't' ? '\t' : *from;
    }
    *to = 0;
    if (!*out) {
        g_free(out);
        return NULL;
    }
    return out;
}

static int Split(char* line, char** fields) {
    int count = 0;
    line[strcspn(line, "\n")] = 0;
    for (char* at = line; count < kMaxFields;) {
        fields[count++] = at;
        char* tab = strchr(at, '\t');
        if (!tab)
            break;
        *tab = 0;
        at = tab + 1;
    }
    return count;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output file> < description\n", argv[0]);
        return 2;
    }
    Itdb_iTunesDB* db = itdb_new();
    GPtrArray* tracks = g_ptr_array_new();
    size_t capacity = 0;
    char* line = NULL;
    char* fields[kMaxFields];
    // A line has no length limit: the master playlist names every track.
    while (getline(&line, &capacity, stdin) > 0) {
        const int count = Split(line, fields);
        if (fields[0][0] == 'D' && count == 2) {
            db->id = strtoull(fields[1], NULL, 16);
        } else if (fields[0][0] == 'T' && count == 19) {
            Itdb_Track* track = itdb_track_new();
            track->dbid = strtoull(fields[1], NULL, 16);
            track->rating = (guint32)strtoul(fields[2], NULL, 10);
            track->tracklen = atoi(fields[3]);
            track->track_nr = atoi(fields[4]);
            track->tracks = atoi(fields[5]);
            track->year = atoi(fields[6]);
            track->volume = atoi(fields[7]);
            track->starttime = (guint32)strtoul(fields[8], NULL, 10);
            track->BPM = (guint16)atoi(fields[9]);
            track->ipod_path = Unescaped(fields[10]);
            track->title = Unescaped(fields[11]);
            track->artist = Unescaped(fields[12]);
            track->album = Unescaped(fields[13]);
            track->genre = Unescaped(fields[14]);
            track->filetype = Unescaped(fields[15]);
            track->comment = Unescaped(fields[16]);
            track->composer = Unescaped(fields[17]);
            track->grouping = Unescaped(fields[18]);
            itdb_track_add(db, track, -1);
            g_ptr_array_add(tracks, track);
        } else if (fields[0][0] == 'P' && count >= 4) {
            const char* kind = fields[1];
            char* name = Unescaped(fields[3]);
            Itdb_Playlist* playlist = itdb_playlist_new(name ? name : "", strcmp(kind, "smart") == 0);
            g_free(name);
            playlist->id = strtoull(fields[2], NULL, 16);
            // A smart playlist keeps the members it is given.
            playlist->splpref.liveupdate = FALSE;
            if (strcmp(kind, "master") == 0)
                itdb_playlist_set_mpl(playlist);
            else if (strcmp(kind, "podcast") == 0)
                itdb_playlist_set_podcasts(playlist);
            itdb_playlist_add(db, playlist, -1);
            if (count > 4 && fields[4][0]) {
                for (char* index = strtok(fields[4], ","); index; index = strtok(NULL, ",")) {
                    const unsigned long at = strtoul(index, NULL, 10);
                    if (at < tracks->len)
                        itdb_playlist_add_track(playlist, g_ptr_array_index(tracks, at), -1);
                }
            }
        } else if (fields[0][0]) {
            fprintf(stderr, "unreadable line: %.40s\n", fields[0]);
            return 2;
        }
    }
    GError* error = NULL;
    if (!itdb_write_file(db, argv[1], &error)) {
        fprintf(stderr, "itdb_write_file: %s\n", error ? error->message : "failed");
        return 1;
    }
    for (guint at = 0; at < tracks->len; ++at)
        printf("%u\n", ((Itdb_Track*)g_ptr_array_index(tracks, at))->id);
    g_ptr_array_free(tracks, TRUE);
    itdb_free(db);
    free(line);
    return 0;
}
