#pragma once
// The song database engine as start-up and shutdown see it: ModV4CC.
#include "roles/library/SongDatabase.h"

class V4CCSongDatabase : public SongDatabase {
public:
    bool V4CC_Initialise() override;
    void V4CC_ShutDown() override;
    void InstallBackgroundQueryThreadMessageProc() override;
};
