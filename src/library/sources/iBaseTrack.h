#pragma once
// One track as a library reader hands it over. The record is a sink: the base class keeps
// nothing (every setter drops its value, every getter answers the empty value), and each
// subclass decides where a value goes. Values arrive in the reader's own form and units
// (milliseconds, the source's BPM as a float, the "Has Video" text); the subclass converts.
#include <QDateTime>
#include <QString>
#include <cstdint>

class iBaseTrack {
public:
    virtual ~iBaseTrack() = default;

    // A date counted in seconds from 1904-01-01 00:00 UTC, as iBaseLibrary::ParseiTunesDate
    // gives it.
    static QDateTime DateAdded(double seconds);
    static QDateTime DateModified(double seconds);
    static QDateTime LastPlayDate(double seconds);
    // The modification date as the user's locale writes it: long date, a space, long time.
    QString LastModified();
    // The source's volume adjustment as a stored auto gain (peak level 0..128): -1, not yet
    // known, for an adjustment of 0 or less; else 128 - (adjustment + 1) / 2, fraction dropped.
    static int32_t PeakLevel(int32_t volumeAdjustment);
    // The artist's sort key: lower case, with one leading "the " removed.
    static QString ArtistNoThe(const QString& artist);
    virtual QString Path() { return QString(); }

    // Brackets every track the reader hands over.
    virtual void AboutToParseThisTrack() {}
    virtual void FinishedParsingThisTrack() {}

    virtual void SetAlbum(const QString&) {}
    virtual QString GetAlbum() { return QString(); }
    virtual void SetArtist(const QString&) {}
    virtual QString GetArtist() { return QString(); }
    virtual void SetComposer(const QString&) {}
    virtual QString GetComposer() { return QString(); }
    virtual void SetGrouping(const QString&) {}
    virtual QString GetGrouping() { return QString(); }
    virtual void SetGenre(const QString&) {}
    virtual QString GetGenre() { return QString(); }
    // The source's own number of the track, which its playlists' entries name.
    virtual void SetTrackID(int32_t) {}
    virtual int32_t GetTrackID() { return 0; }
    virtual void SetTitle(const QString&) {}
    virtual QString GetTitle() { return QString(); }
    virtual void SetKind(const QString&) {}
    virtual QString GetKind() { return QString(); }
    virtual void SetTotalTime(int32_t /*milliseconds*/) {}
    virtual int32_t GetTotalTime() { return 0; }
    virtual void SetStartTime(int32_t /*milliseconds*/) {}
    virtual int32_t GetStartTime() { return 0; }
    virtual void SetTrackNumber(int32_t) {}
    virtual int32_t GetTrackNumber() { return 0; }
    virtual void SetTrackCount(int32_t) {}
    virtual int32_t GetTrackCount() { return 0; }
    virtual void SetYear(int32_t) {}
    virtual int32_t GetYear() { return 0; }
    // Beats per minute as the source has them; read back as 1000 times the tempo.
    virtual void SetBPMFromSingle(float) {}
    virtual int32_t GetBPM() { return 0; }
    virtual void SetVolumeAdjustment(int32_t) {}
    virtual int32_t GetVolumeAdjustment() { return 0; }
    virtual void SetComments(const QString&) {}
    virtual QString GetComments() { return QString(); }
    virtual void SetRating(int32_t) {}
    virtual int32_t GetRating() { return 0; }
    virtual void SetLocation(const QString&) {}
    virtual QString GetLocation() { return QString(); }
    virtual void SetPersistentID(const QString&) {}
    virtual QString GetPersistentID() { return QString(); }
    virtual void SetHasVideo(const QString&) {}
    virtual bool GetHasVideo() { return false; }
    // No record of this program keeps the modification date (seconds since 1904).
    virtual double GetDateModifiedSeconds() { return 0.0; }
};
