#pragma once
// The database engine behind every song database.
class SongDatabase {
public:
    virtual ~SongDatabase() = default;
    // Starts the engine; false when it could not be loaded or initialised (no message).
    virtual bool V4CC_Initialise() = 0;
    virtual void V4CC_ShutDown() = 0;
    // Installs the handler of the background queries' messages; a refusal shows a fatal message.
    virtual void InstallBackgroundQueryThreadMessageProc() = 0;
};
