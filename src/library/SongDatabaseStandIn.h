#pragma once
// Stands in for the database engine until the song database exists: always up.
#include "library/SongDatabase.h"

class SongDatabaseStandIn : public SongDatabase {
public:
    bool V4CC_Initialise() override { return true; }
    void V4CC_ShutDown() override {}
    void InstallBackgroundQueryThreadMessageProc() override {}
};
